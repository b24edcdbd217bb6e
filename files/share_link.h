// The page's Share link: a link whose fragment "#doc=" holds a document's
// file text, deflated (raw, no header) and in base64url. The program reads
// such a link as the document it holds.
#pragma once

#include <cstddef>
#include <string>

enum class ShareLinkRead {
  notALink,  // the text is no Share link: read it as it is
  read,      // the link's document text was read
  damaged,   // a Share link that holds no document within the limit
};

// Reads text (one word, blanks around it allowed) as a Share link: its
// document's text into document, at most limit bytes of it.
ShareLinkRead ReadShareLink(const std::string& text, size_t limit, std::string& document);
