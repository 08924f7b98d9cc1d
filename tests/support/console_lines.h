// Shared by the tests of documents that cannot be read or written: what a step wrote on the
// console, and how many of its lines name a document.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace vx::test {

// Everything the step wrote on stderr, where the console goes.
template <class Step>
std::string console_of(Step step) {
  testing::internal::CaptureStderr();
  step();
  return testing::internal::GetCapturedStderr();
}

// How many times the console names the document, in the quotes the runtime puts around it.
inline int lines_naming(const std::string& console, const std::string& name) {
  const std::string quoted = '"' + name + '"';
  int lines = 0;
  for (size_t at = console.find(quoted); at != std::string::npos; at = console.find(quoted, at + 1)) ++lines;
  return lines;
}

}  // namespace vx::test
