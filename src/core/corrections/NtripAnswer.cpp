#include "corrections/NtripAnswer.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

using TFault = ENtripAnswerError::TFault;

// A chunk-size line: hexadecimal digits, perhaps an extension.
constexpr std::size_t LongestChunkSizeLine = 256;
constexpr std::size_t ShownCharacters = 80;
// How the status line of each kind of answer begins.
constexpr std::string_view AnswerWords[] = {"ICY ", "SOURCETABLE ", "HTTP/1."};

std::string Printable(std::string_view text) {
    std::string shown;
    for (const char c : text)
        if (c >= 0x20 && c < 0x7F && shown.size() < ShownCharacters) shown += c;
    return shown;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    return lower;
}

// Whether what has come of a status line may still begin one of the answers.
bool MayBeAnswer(std::string_view start) {
    return std::any_of(std::begin(AnswerWords), std::end(AnswerWords), [start](std::string_view word) {
        const std::size_t compared = std::min(start.size(), word.size());
        return start.substr(0, compared) == word.substr(0, compared);
    });
}

} // namespace

std::span<const std::uint8_t> TNtripAnswer::Feed(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty() && (state_ == TState::StatusLine || state_ == TState::Header)) {
        const bool whole = ReadLine(bytes, LongestHead - std::min(headBytes_, LongestHead), TFault::HeaderTooLong);
        if (state_ == TState::StatusLine && !MayBeAnswer(line_))
            throw ENtripAnswerError(TFault::NotNtrip, Printable(line_));
        if (!whole) return {};
        headBytes_ += line_.size();
        const std::string_view line = LineText();
        if (state_ == TState::StatusLine)
            TakeStatusLine(line);
        else if (line.empty())
            StartBody();
        else
            TakeHeaderField(line);
        line_.clear();
    }
    return Body(bytes);
}

void TNtripAnswer::Close() {
    if (state_ == TState::Header) StartBody();
    if (state_ != TState::StatusLine) state_ = TState::Ended;
}

// Moves bytes up to and with the next line end into the line being read; whether the line is whole.
bool TNtripAnswer::ReadLine(std::span<const std::uint8_t>& bytes, std::size_t room, TFault fault) {
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t('\n'));
    const bool whole = end != bytes.end();
    const std::size_t taken = std::size_t(end - bytes.begin()) + whole;
    if (line_.size() + taken > room) throw ENtripAnswerError(fault, Printable(line_));
    line_.append(reinterpret_cast<const char*>(bytes.data()), taken);
    bytes = bytes.subspan(taken);
    return whole;
}

// The line read, without its CR LF or LF.
std::string_view TNtripAnswer::LineText() const {
    std::string_view line(line_);
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

// "ICY 200 OK" (the stream follows at once), "SOURCETABLE 200 OK" or "HTTP/1.1 401 Unauthorized" (a header
// follows).
void TNtripAnswer::TakeStatusLine(std::string_view line) {
    statusLine_ = Printable(line);
    const std::size_t space = line.find(' ');
    const std::string_view code = space == std::string_view::npos ? "" : line.substr(space + 1, 3);
    const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), status_);
    if (error != std::errc() || end != code.data() + 3) throw ENtripAnswerError(TFault::NotNtrip, statusLine_);
    sourcetableWord_ = line.starts_with("SOURCETABLE ");
    state_ = TState::Header;
    if (line.starts_with("ICY ")) StartBody();
}

void TNtripAnswer::TakeHeaderField(std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string name = Lower(Trimmed(line.substr(0, colon)));
    const std::string_view value = Trimmed(line.substr(colon + 1));
    if (name == "content-type") {
        contentType_ = Lower(Trimmed(value.substr(0, value.find(';'))));
    } else if (name == "transfer-encoding") {
        chunked_ = Lower(value).find("chunked") != std::string::npos;
    } else if (name == "content-length") {
        std::uint64_t length = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
        if (error == std::errc() && end == value.data() + value.size()) contentLength_ = length;
    }
}

void TNtripAnswer::StartBody() {
    if (status_ == 200)
        kind_ = sourcetableWord_ || contentType_ == "gnss/sourcetable" ? TNtripAnswerKind::Sourcetable
                                                                       : TNtripAnswerKind::Stream;
    else if (status_ == 401)
        kind_ = TNtripAnswerKind::Unauthorized;
    else if (status_ == 404)
        kind_ = TNtripAnswerKind::NotFound;
    else
        kind_ = TNtripAnswerKind::Refused;
    left_ = contentLength_.value_or(0);
    if (chunked_)
        state_ = TState::ChunkSize;
    else
        state_ = contentLength_ == 0u ? TState::Ended : TState::Body;
}

std::span<const std::uint8_t> TNtripAnswer::Body(std::span<const std::uint8_t> bytes) {
    if (state_ == TState::Ended) return {};
    if (state_ != TState::Body) return Unchunk(bytes);
    if (!contentLength_) return bytes;
    const std::size_t taken = std::size_t(std::min<std::uint64_t>(left_, bytes.size()));
    left_ -= taken;
    if (left_ == 0) state_ = TState::Ended;
    return bytes.first(taken);
}

// Chunks: a line with the size in hexadecimal, the data, CR LF; a last chunk of size 0, trailer lines and an
// empty line.
std::span<const std::uint8_t> TNtripAnswer::Unchunk(std::span<const std::uint8_t> bytes) {
    unchunked_.clear();
    while (!bytes.empty() && state_ != TState::Ended) {
        if (state_ == TState::ChunkData) {
            const std::size_t taken = std::size_t(std::min<std::uint64_t>(left_, bytes.size()));
            unchunked_.insert(unchunked_.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(taken));
            bytes = bytes.subspan(taken);
            left_ -= taken;
            if (left_ == 0) state_ = TState::ChunkEnd;
            continue;
        }
        const std::size_t room = state_ == TState::Trailer ? LongestHead : LongestChunkSizeLine;
        if (!ReadLine(bytes, room, TFault::BadChunk)) break;
        const std::string_view line = LineText();
        if (state_ == TState::ChunkSize)
            TakeChunkSize(line);
        else if (state_ == TState::ChunkEnd && !line.empty())
            throw ENtripAnswerError(TFault::BadChunk, Printable(line));
        else if (state_ == TState::ChunkEnd)
            state_ = TState::ChunkSize;
        else if (line.empty())
            state_ = TState::Ended;
        line_.clear();
    }
    return unchunked_;
}

void TNtripAnswer::TakeChunkSize(std::string_view line) {
    const std::string_view digits = Trimmed(line.substr(0, line.find(';')));
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), left_, 16);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        throw ENtripAnswerError(TFault::BadChunk, Printable(line));
    state_ = left_ == 0 ? TState::Trailer : TState::ChunkData;
}
