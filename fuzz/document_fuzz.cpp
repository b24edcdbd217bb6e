// The document reader on any bytes: whatever it accepts must be held within
// the document's limits, and saving it, reading the saved file back and
// saving again must give the same bytes. The same bytes read as text, as a
// paste reads them, give the same answer and the same document.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/document.h"
#include "files/document_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/clipboard.h"
#include "tests/support/whole_file.h"

namespace {

LSystemDocument startDocument;  // the document as the program starts with it

void CheckWithinLimits() {
  for (int slot = 0; slot < kRuleSlotCount; ++slot) {
    TARVO_CHECK(strnlen(document.ruleTable[slot], kRuleSlotSize) < kRuleSlotSize,
                "a rule slot is not terminated");
  }
  TARVO_CHECK(strnlen(document.preferenceText, kPreferenceTextSize) < kPreferenceTextSize,
              "the preference text is not terminated");
  for (uint8_t flag : document.preferenceFlags)
    TARVO_CHECK(flag <= 9, "a preference byte is not one digit");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterFuzzFolder();
  StartFuzzProgram();
  startDocument = document;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The clipboard's way in: the same bytes as text read as the file reads them.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  TARVO_CHECK(Utf8ToLatin1(Latin1ToUtf8(bytes)) == bytes, "Latin-1 does not come back from UTF-8");
  document = startDocument;
  const bool fromText = ReadDocumentText(bytes);
  const LSystemDocument readFromText = document;

  document = startDocument;
  std::string input = WriteFuzzFile("input.ls", data, size);
  const bool fromFile = ReadDocumentFile(input.c_str());
  TARVO_CHECK(fromText == fromFile, "the text and the file are read differently");
  if (!fromFile) return 0;
  TARVO_CHECK(SameDocumentContent(readFromText, document),
              "the text gives another document than the file");
  CheckWithinLimits();

  TARVO_CHECK(WriteDocumentFile("first.ls", "first.ls", document.level),
              "an accepted document cannot be saved");
  document = startDocument;
  TARVO_CHECK(ReadDocumentFile("first.ls"), "a saved document cannot be read back");
  CheckWithinLimits();
  TARVO_CHECK(WriteDocumentFile("second.ls", "first.ls", document.level),
              "a document read back cannot be saved");
  TARVO_CHECK(ReadWholeFile("first.ls") == ReadWholeFile("second.ls"),
              "saved, read back and saved again, the document differs");
  return 0;
}
