// Ordered batches: an export's records are collected on the drawing thread
// in batches, worker threads make each batch's text, and a writer thread
// writes the texts to the stream strictly in the order they were collected,
// so the file holds the bytes that one thread formatting as it goes writes.
// With one thread the text is made and written on the caller's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

// Makes the text of `count` records, each `recordSize` bytes at `records`,
// the first of them the export's record number `first` (from 0), at the
// start of text, which may hold an earlier batch's text; returns its length.
using FormatBatch = size_t (*)(const unsigned char* records, size_t count, uint64_t first,
                               std::string& text);

// Writes one batch's text, the batches in order, on one thread at a time;
// returns 0, or the errno of a failed write. The default writes the text
// to the stream as it is.
using WriteBatch = int (*)(void* context, const char* text, size_t length);

struct BatchThreads;  // the workers, the writer and the batches they share

struct OrderedBatches {
  std::FILE* stream;
  FormatBatch format;
  WriteBatch write;
  void* writeContext;
  size_t recordSize;
  size_t recordsPerBatch;
  unsigned char* filling;  // the batch being collected
  size_t count;            // records in it
  uint64_t collected;      // records in the batches handed on before it
  bool failed;             // a write failed, as far as the caller has heard
  int errorNumber;         // errno of the first failed write
  bool writeback;          // the file's writeback is started as the texts reach it
  uint64_t unsynced;       // bytes written since it was last started
  int threadsWanted;       // formatting threads to start with the first full batch; 0: the default
  BatchThreads* threads;   // none: everything on the caller's thread
  unsigned char* records;  // the one batch and its text without threads
  std::string* text;
};

// Threads that format an export (the writer not counted); 0: the default,
// the machine's cores up to 4; at most 16 are used. Browsers without
// threads use one.
extern int exportFormatThreads;

// Records a batch holds; 0: the default, as many as fill 256 kB.
extern size_t exportBatchRecords;

// Starts batches of records of recordSize bytes written to stream, on
// `threads` formatting threads (1: none; below 1: exportFormatThreads),
// started once a batch is full; false when there is no memory for them.
bool StartBatches(OrderedBatches& b, std::FILE* stream, size_t recordSize, FormatBatch format,
                  int threads);

// Has the batches' texts written by write(context, ...) instead of to the
// stream; call it before the first record.
void WriteBatchesThrough(OrderedBatches& b, WriteBatch write, void* context);

// Has the system start writing the stream's file to the disk as the
// batches reach it, so that a sync at the end has little left to wait for.
void StartWritebackAsWritten(OrderedBatches& b);

// Hands on the batch collected so far and makes room for the next one.
void SubmitBatch(OrderedBatches& b);

// Room for the next record, recordSize bytes, for the caller to fill.
inline unsigned char* NextRecord(OrderedBatches& b) {
  if (b.count == b.recordsPerBatch) SubmitBatch(b);
  return b.filling + b.recordSize * b.count++;
}

// Stores values one after another at a record's place, as its fields lie
// in a record without padding. A record built whole elsewhere and copied
// would be read back before its parts were stored, and the processor then
// waits for the stores: most of the cost of collecting a record.
template <typename... Values>
inline void FillRecord(unsigned char* at, Values... values) {
  ((std::memcpy(at, &values, sizeof values), at += sizeof values), ...);
}

// Whether a write has failed, as heard when the last full batch was handed
// on; the caller stops collecting then.
inline bool BatchesFailed(const OrderedBatches& b) {
  return b.failed;
}

// Records collected so far.
inline uint64_t RecordsCollected(const OrderedBatches& b) {
  return b.collected + b.count;
}

// Writes what is left, ends the threads and frees the batches; true when
// every write succeeded. Safe to call on batches that never started.
bool FinishBatches(OrderedBatches& b);
