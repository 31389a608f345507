// What a caster answers to a request, read as it arrives: the status line and header, then the body with any
// chunked transfer encoding taken off. NTRIP 1 casters answer "ICY 200 OK" or "SOURCETABLE 200 OK", NTRIP 2
// casters in HTTP/1.1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

enum class TNtripAnswerKind {
    Pending,      // the status line and header are not all in yet
    Stream,       // ICY 200 OK, or HTTP 200: the mountpoint's data follow
    Sourcetable,  // SOURCETABLE 200 OK, or HTTP 200 of type gnss/sourcetable
    Unauthorized, // HTTP 401: user name or password refused
    NotFound,     // HTTP 404: no such mountpoint
    Refused,      // any other status
};

// An answer that cannot be read: no caster's answer at all, a header without end, a malformed chunk.
class ENtripAnswerError : public std::runtime_error {
public:
    enum class TFault { NotNtrip, HeaderTooLong, BadChunk };
    ENtripAnswerError(TFault fault, const std::string& detail) : std::runtime_error(detail), fault_(fault) {}
    TFault Fault() const { return fault_; }

private:
    TFault fault_;
};

class TNtripAnswer {
public:
    // Longest status line and header read before the answer counts as none.
    static constexpr std::size_t LongestHead = 16 * 1024;

    // Takes the next bytes of the answer and returns those of the body among them, valid until the next call
    // and while bytes are. Raises ENtripAnswerError.
    std::span<const std::uint8_t> Feed(std::span<const std::uint8_t> bytes);
    // The caster has closed the connection. A status line whose header never ended still tells the kind of
    // answer: some NTRIP 1 casters send "HTTP/1.0 401 Unauthorized" alone and close.
    void Close();

    TNtripAnswerKind Kind() const { return kind_; }
    // The status code (200 for the NTRIP 1 answers) and the status line as it came, printable characters only.
    int Status() const { return status_; }
    const std::string& StatusLine() const { return statusLine_; }
    bool Chunked() const { return chunked_; }
    // The body has reached its end: its last chunk, or its Content-Length. A body with neither ends when the
    // caster closes the connection.
    bool Ended() const { return state_ == TState::Ended; }

private:
    enum class TState { StatusLine, Header, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, Ended };

    bool ReadLine(std::span<const std::uint8_t>& bytes, std::size_t room, ENtripAnswerError::TFault fault);
    std::string_view LineText() const;
    void TakeStatusLine(std::string_view line);
    void TakeHeaderField(std::string_view line);
    void StartBody();
    std::span<const std::uint8_t> Body(std::span<const std::uint8_t> bytes);
    std::span<const std::uint8_t> Unchunk(std::span<const std::uint8_t> bytes);
    void TakeChunkSize(std::string_view line);

    TState state_ = TState::StatusLine;
    TNtripAnswerKind kind_ = TNtripAnswerKind::Pending;
    int status_ = 0;
    std::string statusLine_;
    std::string contentType_;
    bool sourcetableWord_ = false;
    bool chunked_ = false;
    std::optional<std::uint64_t> contentLength_;
    // The line being read (status, header, chunk size, trailer), and the bytes of the head so far.
    std::string line_;
    std::size_t headBytes_ = 0;
    // Bytes still to come of the chunk, or of a body of known length.
    std::uint64_t left_ = 0;
    std::vector<std::uint8_t> unchunked_;
};
