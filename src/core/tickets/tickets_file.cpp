#include "tickets/tickets_file.h"

#include "change/file_replacement.h"
#include "platform/errors.h"
#include "platform/mapped_file.h"
#include "platform/query.h"
#include "platform/sql_connection.h"
#include "tickets/tickets_file_writer.h"
#include "tickets/tickets_page_index.h"
#include "tickets/tickets_reader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <QFile>
#include <QFileInfo>
#include <string>
#include <unistd.h>

namespace {

constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;

// High bit set in every byte of word that equals the byte of pattern, exactly (no
// false hits from carries).
inline std::uint64_t MatchMask(std::uint64_t word, std::uint64_t pattern)
{
    const std::uint64_t x = word ^ pattern;
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

inline unsigned MaskCount(std::uint64_t mask)
{
    return static_cast<unsigned>(((mask >> 7) * kOnes) >> 56);
}

// Position of the n-th (1-based) page mark, or npos when the file has fewer before the
// reading stops (at a line feed or NUL byte, as every reader stops there).
std::size_t FindNthPageMark(std::string_view bytes, std::size_t n)
{
    const std::uint64_t marks = kOnes * static_cast<unsigned char>('p');
    const std::uint64_t lineFeeds = kOnes * static_cast<unsigned char>('\n');
    const char* p = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t seen = 0;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        const unsigned hits = MaskCount(MatchMask(word, marks));
        if (seen + hits >= n || (MatchMask(word, lineFeeds) | MatchMask(word, 0)) != 0)
            break;
        seen += hits;
    }
    for (; i < size; ++i) {
        if (p[i] == '\n' || p[i] == '\0')
            return std::string_view::npos;
        if (p[i] == 'p' && ++seen == n)
            return i;
    }
    return std::string_view::npos;
}

bool IsNumberEnd(char c)
{
    return c == 'k' || c == ' ' || c == '\r';
}

int CountMarks(const QString& path, char mark, const QString& failure)
{
    if (!QFileInfo::exists(path))
        return 0;
    const MappedFile file(path, failure);
    return static_cast<int>(CountByteInView(file.View(), mark));
}

// Buffered output of a plain text file through a FileReplacement. Short chunks are
// written in place: Space() gives room for kMaxChunk bytes, Advance(n) keeps n of them.
class TextSink
{
public:
    explicit TextSink(const QString& path) : m_file(path), m_buffer(new char[kBufferSize]) {}
    char* Space()
    {
        if (kBufferSize - m_used < kMaxChunk)
            Flush();
        return m_buffer.get() + m_used;
    }
    void Advance(std::size_t n) { m_used += n; }
    void Append(std::string_view text)
    {
        while (!text.empty()) {
            const std::size_t chunk = std::min(text.size(), kMaxChunk);
            std::memcpy(Space(), text.data(), chunk);
            Advance(chunk);
            text.remove_prefix(chunk);
        }
    }
    void Commit()
    {
        Flush();
        m_file.Commit();
    }
    static constexpr std::size_t kMaxChunk = 4096;

private:
    void Flush()
    {
        m_file.Write(m_buffer.get(), m_used);
        m_used = 0;
    }
    static constexpr std::size_t kBufferSize = 8 << 20; // large writes: see TicketsFileWriter
    FileReplacement m_file;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_used = 0;
};

void AppendNumber(std::string& out, int n)
{
    char digits[16];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, r.ptr);
}

// The bytes of the character that starts text: a whole UTF-8 sequence, or a single
// byte where there is none, so the 8-bit text of older editors (0xB0 for the degree
// sign) still counts one character per byte.
std::size_t Utf8CharLength(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text.front());
    std::size_t length = 1;
    unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 1 || text.size() < length)
        return 1;
    for (std::size_t i = 1; i < length; ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        if (u < (i == 1 ? low : 0x80) || u > (i == 1 ? high : 0xBF))
            return 1;
    }
    return length;
}

} // namespace

std::size_t CountByteInView(std::string_view bytes, char c)
{
    const std::uint64_t pattern = kOnes * static_cast<unsigned char>(c);
    const char* p = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t count = 0;
    PassProgress progress(static_cast<std::int64_t>(size));
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        progress.At(static_cast<std::int64_t>(i));
        std::uint64_t w[4];
        std::memcpy(w, p + i, 32);
        // Byte-wise sums of the four masks stay below 256 per byte.
        const std::uint64_t sum = (MatchMask(w[0], pattern) >> 7) + (MatchMask(w[1], pattern) >> 7) +
                                  (MatchMask(w[2], pattern) >> 7) + (MatchMask(w[3], pattern) >> 7);
        count += static_cast<std::size_t>((sum * kOnes) >> 56);
    }
    for (; i < size; ++i)
        count += p[i] == c;
    progress.Done();
    return count;
}

void WriteTicketsFile(const QList<QStringList>& tickets, const QString& path)
{
    TicketsFileWriter writer(path);
    for (const QStringList& ticket : tickets) {
        for (const QString& text : ticket) {
            const QByteArray bytes = text.toUtf8();
            writer.AddNumberText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        }
        writer.EndTicket(false);
    }
    writer.Commit();
}

int CountTicketPages(const QString& path)
{
    return CountMarks(path, 'p', QStringLiteral("Failed to create a mapping file!"));
}

int CountTickets(const QString& path)
{
    return CountMarks(path, 'w', QStringLiteral("File read error!"));
}

void RemoveTicketsFile(const QString& path)
{
    if (::unlink(QFile::encodeName(path).constData()) == 0)
        return;
    const int error = errno;
    if (error != ENOENT)
        throw EFileError(QStringLiteral("Cannot delete file: %1\n%2").arg(path, SystemErrorText(error)));
}

void LoadTicketsPage(int page, Query* query, const QString& path, const QString& tableName,
                     TicketsPageIndex* index)
{
    query->Close();
    query->SetSQL(QStringLiteral("Select * from ") + tableName);
    query->Open();
    if (!QFileInfo::exists(path))
        return;
    const MappedFile file(path, QStringLiteral("File error!"));
    if (file.Size() == 0 || page < 1)
        return;
    const std::string_view bytes = file.View();

    // Jump close to the page instead of reading every ticket before it. The scan
    // restarts just after the last number end before the ticket that precedes the
    // page, where the reader holds no number text; the tag state there is the last tag
    // mark before it. Tickets met before the page are skipped as usual.
    std::size_t start = 0;
    int pagesBefore = 0;
    bool tagged = true; // the page loader's state before any tag mark
    if (page > 1) {
        if (index && !index->Describes(path, file))
            index->Build(path, file);
        const std::size_t mark = index ? index->PageMark(static_cast<std::size_t>(page - 1))
                                       : FindNthPageMark(bytes, static_cast<std::size_t>(page - 1));
        if (mark == std::string_view::npos)
            return;
        const std::size_t lastEnd = bytes.substr(0, mark).rfind('w');
        if (lastEnd != std::string_view::npos) {
            std::size_t r = lastEnd;
            while (r > 0 && !IsNumberEnd(bytes[r - 1]))
                --r;
            start = r; // just after a number end, or 0
            const std::size_t tagAt = bytes.substr(0, start).find_last_of("ty");
            if (tagAt != std::string_view::npos)
                tagged = bytes[tagAt] == 'y';
            pagesBefore =
                (page - 1) - static_cast<int>(CountByteInView(bytes.substr(start, mark + 1 - start), 'p'));
        }
    }

    const int firstId = (page - 1) * 100;
    int row = firstId;
    // One transaction for the page's rows, unless the caller already holds one open.
    std::optional<SqlTransaction> transaction;
    try {
        transaction.emplace(query->ConnectionName());
    } catch (const EDatabaseError&) {
    }
    QString text;
    ScanTickets(
        bytes.substr(start),
        [&](const ScannedTicket& t) {
            const int ticketPage = t.Page + pagesBefore;
            if (ticketPage < page)
                return true;
            if (ticketPage > page)
                return false;
            ++row;
            text.clear();
            for (std::size_t i = 0; i < t.Numbers.size(); ++i) {
                if (i > 0)
                    text += QLatin1Char(' ');
                text += QString::number(t.Numbers[i]);
            }
            query->Append();
            query->SetField(0, QString::number(row));
            query->SetField(1, text);
            query->SetField(2, t.Tagged ? QStringLiteral("x") : QStringLiteral(" "));
            query->Post();
            return true;
        },
        TicketScanOptions{tagged, false});
    if (transaction)
        transaction->Commit();
}

void ExportTicketsText(const QString& ticketsPath, const QString& textPath)
{
    const QString failure = QStringLiteral("Read File Error!");
    const MappedFile file(ticketsPath, failure);
    if (file.Size() == 0)
        throw EFileError(failure);
    TextSink sink(textPath);
    std::string line;
    ScanTicketsPlainFirst(
        file.View(),
        [&](const DigitTicket& t) {
            // The ticket's bytes with a blank for every "k", then CR LF.
            char* out = sink.Space();
            const std::size_t numbers = static_cast<std::size_t>(t.Count) * 2;
            std::memcpy(out, t.Bytes, numbers);
            for (std::size_t i = 1; i < numbers; i += 2)
                out[i] = ' ';
            out[numbers] = '\r';
            out[numbers + 1] = '\n';
            sink.Advance(numbers + 2);
        },
        [&](const ScannedTicket& t) {
            line.clear();
            for (int n : t.Numbers) {
                AppendNumber(line, n);
                line.push_back(' ');
            }
            line.append("\r\n");
            sink.Append(line);
        });
    sink.Commit();
}

void ImportTicketsText(const QString& textPath, const QString& ticketsPath)
{
    if (const QString reason = UnreadableFileReason(textPath); !reason.isEmpty())
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(textPath, reason));
    const MappedFile file(textPath, QStringLiteral("Cannot open file \"%1\"").arg(textPath));
    ImportTicketsTextBytes(file.View(), ticketsPath);
}

void ImportTicketsTextBytes(std::string_view text, const QString& ticketsPath)
{
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        text = text.substr(0, nul);
    // Windows editors put a byte-order mark in front of UTF-8 text: it is no character
    // of the first line, and must not become a number.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);

    TicketsFileWriter writer(ticketsPath);
    PassProgress progress(static_cast<std::int64_t>(text.size()));
    std::size_t pos = 0;
    while (pos < text.size()) {
        progress.At(static_cast<std::int64_t>(pos));
        std::size_t eol = text.find_first_of("\r\n", pos);
        std::string_view line =
            text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
        if (eol == std::string_view::npos)
            pos = text.size();
        else
            pos = eol + ((text[eol] == '\r' && eol + 1 < text.size() && text[eol + 1] == '\n') ? 2 : 1);

        // Trim blanks and control characters at both ends; inner blanks separate nothing.
        while (!line.empty() && static_cast<unsigned char>(line.front()) <= 0x20)
            line.remove_prefix(1);
        while (!line.empty() && static_cast<unsigned char>(line.back()) <= 0x20)
            line.remove_suffix(1);
        for (std::size_t i = 0; i < line.size(); i += Utf8CharLength(line.substr(i))) {
            const char c = line[i];
            if (c == ' ')
                continue;
            const char digit = (c >= '0' && c <= '9') ? c : '0';
            writer.AddNumberText(std::string_view(&digit, 1));
        }
        writer.EndTicket(false);
    }
    progress.Done();
    writer.Commit();
}
