// Ordered batches: an export's records are collected on the drawing thread
// in batches, worker threads make each batch's text, and a writer thread
// writes the texts to the stream strictly in the order they were collected,
// so the file holds the bytes that one thread formatting as it goes writes.
// With one thread the text is made and written on the caller's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Appends the text of `count` records, each `recordSize` bytes at
// `records`, to text.
using FormatBatch = void (*)(const unsigned char* records, size_t count, std::string& text);

struct BatchThreads;  // the workers, the writer and the batches they share

struct OrderedBatches {
  std::FILE* stream;
  FormatBatch format;
  size_t recordSize;
  size_t recordsPerBatch;
  unsigned char* filling;  // the batch being collected
  size_t count;            // records in it
  bool failed;             // a write failed, as far as the caller has heard
  int errorNumber;         // errno of the first failed write
  int threadsWanted;       // formatting threads to start with the first full batch; 0: the default
  BatchThreads* threads;   // none: everything on the caller's thread
  unsigned char* records;  // the one batch and its text without threads
  std::string* text;
};

// Threads that format an export (the writer not counted); 0: the default,
// the machine's cores up to 4; at most 16 are used. Browsers without
// threads use one.
extern int exportFormatThreads;

// Starts batches of records of recordSize bytes written to stream, on
// `threads` formatting threads (1: none; below 1: exportFormatThreads),
// started once a batch is full; false when there is no memory for them.
bool StartBatches(OrderedBatches& b, std::FILE* stream, size_t recordSize, FormatBatch format,
                  int threads);

// Hands on the batch collected so far and makes room for the next one.
void SubmitBatch(OrderedBatches& b);

// Room for the next record, recordSize bytes, for the caller to fill.
inline unsigned char* NextRecord(OrderedBatches& b) {
  if (b.count == b.recordsPerBatch) SubmitBatch(b);
  return b.filling + b.recordSize * b.count++;
}

// Takes in whether a write has failed; the caller stops collecting then.
bool BatchesFailed(OrderedBatches& b);

// Writes what is left, ends the threads and frees the batches; true when
// every write succeeded. Safe to call on batches that never started.
bool FinishBatches(OrderedBatches& b);
