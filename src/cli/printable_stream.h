#pragma once
// Standard error as a terminal may be given it: every text the command line
// prints there (its messages, the flows' dialogs, the option parser's errors)
// passes through core::printableText, so a file name or an argument holding
// control bytes is shown, never obeyed by the terminal.
#include <ostream>
#include <streambuf>
#include <string>

namespace cli {

class PrintableBuffer : public std::streambuf {
  public:
    explicit PrintableBuffer(std::ostream& to) : to_(to) {}
    ~PrintableBuffer() override { sync(); }

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

  private:
    std::ostream& to_;
    std::string pending_; // whole lines are cleaned at once, so a character is never split
};

// A stream over `to` that writes only printable text; flushes reach `to`.
class PrintableStream : public std::ostream {
  public:
    explicit PrintableStream(std::ostream& to) : std::ostream(nullptr), buffer_(to) {
        rdbuf(&buffer_);
    }
    ~PrintableStream() override { flush(); }

  private:
    PrintableBuffer buffer_;
};

} // namespace cli
