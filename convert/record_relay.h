// A reader on a thread of its own, its records and messages handed to the writer on
// the calling thread in the order it said them. Reading a bank and writing it each
// take about half of a conversion's time, so on a machine with two cores the two
// halves run side by side; what comes out, and in what order, stays as when one
// thread did both.
#pragma once

#include <functional>

#include "convert/conversion.h"

// Runs `read` on a thread of its own and hands everything it says to its sink on to
// `sink`, on the calling thread, in the same order; returns once `read` has
// returned and all it said is handed on. What `read` throws is thrown here, after
// what it said before. What `sink` throws stops `read` at its next word and is
// thrown here. `read` must share nothing with `sink` but what it says to it. Where
// no thread can be had, `read` runs on the calling thread, straight into `sink`.
void readAlongside(const std::function<void(const RecordSink&)>& read, const RecordSink& sink);
