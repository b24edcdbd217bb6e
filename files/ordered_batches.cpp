// Sections: the threads' side, the caller's side.
#include "files/ordered_batches.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <fcntl.h>
#include <unistd.h>
#endif

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define TARVO_BATCH_THREADS 1
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#endif

int exportFormatThreads = 0;
size_t exportBatchRecords = 0;

namespace {

// A batch's records by default: enough that handing it on (a thread woken
// at each step) costs little beside its formatting, few enough that the
// batches of every thread stay small.
constexpr size_t kBatchBytes = size_t{256} << 10;
constexpr int kMostThreads = 16;

int DefaultThreads() {
#ifdef TARVO_BATCH_THREADS
  unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores, 1u, 4u));
#else
  return 1;
#endif
}

// Bytes written between two starts of the file's writeback.
constexpr uint64_t kWritebackStep = uint64_t{16} << 20;

// Has the system start writing to the disk what the stream's file holds
// beyond what it was last asked to write; a hint, whose failure is no error.
void StartWriteback(OrderedBatches& b) {
#if defined(__linux__) && defined(SYNC_FILE_RANGE_WRITE)
  const int fd = fileno(b.stream);
  if (fd >= 0 && std::fflush(b.stream) == 0) sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)b;
#endif
}

// The default writer: the text to the stream as it is.
int WriteToStream(void* context, const char* text, size_t length) {
  OrderedBatches& b = *static_cast<OrderedBatches*>(context);
  errno = 0;
  if (std::fwrite(text, 1, length, b.stream) != length) return errno != 0 ? errno : EIO;
  b.unsynced += length;
  if (b.writeback && b.unsynced >= kWritebackStep) {
    StartWriteback(b);
    b.unsynced = 0;
  }
  return 0;
}

// Writes a text unless a write failed before; notes the first failure's errno.
void WriteText(const OrderedBatches& b, const std::string& text, size_t length, bool* failed,
               int* errorNumber) {
  if (*failed || length == 0) return;
  const int error = b.write(b.writeContext, text.data(), length);
  if (error != 0) {
    *errorNumber = error;
    *failed = true;
  }
}

}  // namespace

// ---- the threads' side ------------------------------------------------------------

#ifdef TARVO_BATCH_THREADS

struct BatchThreads {
  enum class SlotState : uint8_t { free, collecting, filled, formatted };
  struct Slot {
    std::vector<unsigned char> records;
    size_t count = 0;
    uint64_t first = 0;  // the number of its first record
    std::string text;
    size_t length = 0;  // of the text
    SlotState state = SlotState::free;
  };
  std::mutex mutex;
  std::condition_variable workReady;  // a batch was filled, or the end came
  std::condition_variable textReady;  // a batch was formatted, or the end came
  std::condition_variable slotFree;   // the writer is done with a batch
  std::vector<Slot> slots;            // batch n in slot n % size
  uint64_t filled = 0;                // batches handed on
  uint64_t formatting = 0;            // batches a worker has taken
  uint64_t written = 0;               // batches the writer is done with
  bool ending = false;
  std::atomic<bool> failed{false};
  int errorNumber = 0;  // the writer's until it ends
  bool writerFailed = false;
  std::vector<std::thread> workers;
  std::thread writer;
};

namespace {

void FormatBatches(BatchThreads* t, FormatBatch format) {
  std::unique_lock<std::mutex> lock(t->mutex);
  for (;;) {
    t->workReady.wait(lock, [t] { return t->formatting < t->filled || t->ending; });
    if (t->formatting == t->filled) return;
    BatchThreads::Slot& slot = t->slots[t->formatting++ % t->slots.size()];
    lock.unlock();
    slot.length = 0;
    try {
      slot.length = format(slot.records.data(), slot.count, slot.first, slot.text);
    } catch (const std::bad_alloc&) {
      slot.length = 0;
      lock.lock();
      if (!t->writerFailed) t->errorNumber = ENOMEM;
      t->writerFailed = true;
      t->failed.store(true, std::memory_order_relaxed);
      lock.unlock();
    }
    lock.lock();
    slot.state = BatchThreads::SlotState::formatted;
    t->textReady.notify_one();
  }
}

void WriteBatches(BatchThreads* t, const OrderedBatches* b) {
  std::unique_lock<std::mutex> lock(t->mutex);
  for (;;) {
    BatchThreads::Slot* slot = nullptr;
    t->textReady.wait(lock, [&] {
      slot = &t->slots[t->written % t->slots.size()];
      return slot->state == BatchThreads::SlotState::formatted ||
             (t->ending && t->written == t->filled);
    });
    if (slot->state != BatchThreads::SlotState::formatted) return;
    bool failed = t->writerFailed;
    int errorNumber = t->errorNumber;
    lock.unlock();
    WriteText(*b, slot->text, slot->length, &failed, &errorNumber);
    lock.lock();
    if (failed && !t->writerFailed) {
      t->writerFailed = true;
      t->errorNumber = errorNumber;
      t->failed.store(true, std::memory_order_relaxed);
    }
    slot->state = BatchThreads::SlotState::free;
    ++t->written;
    t->slotFree.notify_one();
  }
}

// Tells the threads that no batch will come and waits until they have
// done what is left.
void JoinThreads(BatchThreads* t) {
  {
    std::lock_guard<std::mutex> lock(t->mutex);
    t->ending = true;
  }
  t->workReady.notify_all();
  t->textReady.notify_all();
  for (std::thread& worker : t->workers)
    worker.join();
  if (t->writer.joinable()) t->writer.join();
}

// Threads for the batches; none when they cannot be had.
BatchThreads* StartThreads(OrderedBatches& b, int threads) {
  BatchThreads* t = new (std::nothrow) BatchThreads;
  if (t == nullptr) return nullptr;
  try {
    t->slots.resize(static_cast<size_t>(threads) * 2 + 2);
    for (BatchThreads::Slot& slot : t->slots)
      slot.records.resize(b.recordSize * b.recordsPerBatch);
    for (int i = 0; i < threads; ++i)
      t->workers.emplace_back(FormatBatches, t, b.format);
    t->writer = std::thread(WriteBatches, t, &b);
  } catch (const std::exception&) {
    JoinThreads(t);
    delete t;
    return nullptr;
  }
  // The batch collected so far goes on in the first slot.
  t->slots[0].state = BatchThreads::SlotState::collecting;
  std::memcpy(t->slots[0].records.data(), b.filling, b.recordSize * b.count);
  b.filling = t->slots[0].records.data();
  return t;
}

void HandOn(OrderedBatches& b) {
  BatchThreads* t = b.threads;
  std::unique_lock<std::mutex> lock(t->mutex);
  BatchThreads::Slot& slot = t->slots[t->filled % t->slots.size()];
  slot.count = b.count;
  slot.first = b.collected;
  slot.state = BatchThreads::SlotState::filled;
  ++t->filled;
  t->workReady.notify_one();
  BatchThreads::Slot& next = t->slots[t->filled % t->slots.size()];
  t->slotFree.wait(lock, [&] { return next.state == BatchThreads::SlotState::free; });
  next.state = BatchThreads::SlotState::collecting;
  b.filling = next.records.data();
  b.collected += b.count;
  b.count = 0;
  if (t->failed.load(std::memory_order_relaxed)) b.failed = true;
}

void EndThreads(OrderedBatches& b) {
  BatchThreads* t = b.threads;
  JoinThreads(t);
  if (t->writerFailed) {
    b.failed = true;
    b.errorNumber = t->errorNumber;
  }
  delete t;
  b.threads = nullptr;
}

}  // namespace

#else

struct BatchThreads {};

namespace {

BatchThreads* StartThreads(OrderedBatches&, int) {
  return nullptr;
}
void HandOn(OrderedBatches&) {}
void EndThreads(OrderedBatches&) {}

}  // namespace

#endif

// ---- the caller's side ------------------------------------------------------------

bool StartBatches(OrderedBatches& b, std::FILE* stream, size_t recordSize, FormatBatch format,
                  int threads) {
  b = OrderedBatches{};
  b.stream = stream;
  b.format = format;
  b.write = WriteToStream;
  b.writeContext = &b;
  b.recordSize = recordSize;
  b.recordsPerBatch =
      exportBatchRecords != 0 ? exportBatchRecords : std::max<size_t>(kBatchBytes / recordSize, 1);
  b.threadsWanted = threads >= 1 ? threads : exportFormatThreads;
  b.records = new (std::nothrow) unsigned char[b.recordSize * b.recordsPerBatch];
  b.text = new (std::nothrow) std::string;
  if (b.records == nullptr || b.text == nullptr) {
    FinishBatches(b);
    return false;
  }
  b.filling = b.records;
  return true;
}

void WriteBatchesThrough(OrderedBatches& b, WriteBatch write, void* context) {
  b.write = write;
  b.writeContext = context;
}

void StartWritebackAsWritten(OrderedBatches& b) {
  b.writeback = true;
}

void SubmitBatch(OrderedBatches& b) {
  if (b.count == 0) return;
  // The threads start with the first full batch: an export smaller than
  // one is written as it comes, with no thread started for it.
  if (b.threads == nullptr && b.threadsWanted != 1 && b.count == b.recordsPerBatch && !b.failed) {
    // Asked of the system only here, where threads may start.
    int threads = b.threadsWanted >= 1 ? b.threadsWanted : DefaultThreads();
    // More would only hold more batches in memory: the writer is one.
    threads = std::min(threads, kMostThreads);
    if (threads > 1) b.threads = StartThreads(b, threads);
    b.threadsWanted = 1;
  }
  if (b.threads != nullptr) {
    HandOn(b);
    return;
  }
  if (!b.failed) {
    const size_t length = b.format(b.records, b.count, b.collected, *b.text);
    WriteText(b, *b.text, length, &b.failed, &b.errorNumber);
  }
  b.collected += b.count;
  b.count = 0;
}

bool FinishBatches(OrderedBatches& b) {
  if (b.filling != nullptr) SubmitBatch(b);
  if (b.threads != nullptr) EndThreads(b);
  delete[] b.records;
  delete b.text;
  b.records = nullptr;
  b.text = nullptr;
  b.filling = nullptr;
  b.count = 0;
  return !b.failed;
}
