// Definitions of the tests' output capture.
#include "support/output_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>

namespace support {

CoutCapture::CoutCapture() : previous(std::cout.rdbuf(buffer.rdbuf())) {}
// Puts back the buffer saved on construction, so std::cout writes to the real output again once
// the capture's scope ends.
CoutCapture::~CoutCapture() { std::cout.rdbuf(previous); }
std::string CoutCapture::text() const { return buffer.str(); }

StdoutCapture::~StdoutCapture() {
    if (capturing) take();
}

void StdoutCapture::start() {
    if (capturing) return;
    // Both streams are flushed first, so text written earlier but still held in a buffer is not
    // swept into the capture.
    std::cout.flush();
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    capturing = true;
}

std::string StdoutCapture::take() {
    if (!capturing) return {};
    // Flushing again before reading moves text still held in a buffer into the captured output.
    std::cout.flush();
    std::fflush(stdout);
    capturing = false;
    return testing::internal::GetCapturedStdout();
}

// Counts every line, then keeps those seen more than `times` times; for "a\na\nb" with times 1 the
// result is {"a": 2}.
std::map<std::string, int> linesOver(const std::string& log, int times) {
    std::map<std::string, int> count;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) ++count[line];
    std::map<std::string, int> over;
    for (const auto& [line, n] : count)
        if (n > times) over[line] = n;
    return over;
}

}  // namespace support
