// Definitions of the tests' output capture.
#include "support/output_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>

namespace support {

CoutCapture::CoutCapture() : previous(std::cout.rdbuf(buffer.rdbuf())) {}
CoutCapture::~CoutCapture() { std::cout.rdbuf(previous); }
std::string CoutCapture::text() const { return buffer.str(); }

StdoutCapture::~StdoutCapture() {
    if (capturing) take();
}

void StdoutCapture::start() {
    if (capturing) return;
    std::cout.flush();
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    capturing = true;
}

std::string StdoutCapture::take() {
    if (!capturing) return {};
    std::cout.flush();
    std::fflush(stdout);
    capturing = false;
    return testing::internal::GetCapturedStdout();
}

}  // namespace support
