/*
 * Builds a page index over a mapped tickets file in one pass. The pass reads whole 8-byte words,
 * counts every "p" and "w" byte in the file, and records the offset of each "p" met before the
 * first line feed or NUL byte. MatchMask turns a word into a mask of matching bytes and MaskCount
 * counts them, while a byte loop reads the tail that is shorter than a word. The counters and
 * PageMark are only meaningful after Build. Describes ties the result to the path and file
 * identity it was built from, and Clear resets all of it.
 */
#include "tickets/tickets_page_index.h"

#include "common/pass_progress.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <QFileInfo>

namespace {

constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;

// High bit set in every byte of word that equals the byte of pattern, exactly.
inline std::uint64_t MatchMask(std::uint64_t word, std::uint64_t pattern)
{
    // Bytes equal to the pattern become zero. Adding kLow7 to a byte's low seven bits sets its bit
    // 7 unless they were all zero, and the sum stays at 0xFE at most, so no carry reaches the next
    // byte and no byte is matched falsely.
    const std::uint64_t x = word ^ pattern;
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

inline std::size_t MaskCount(std::uint64_t mask)
{
    // Shifting moves each match to bit 0 of its byte, and multiplying by kOnes adds all eight
    // bytes into the top byte. For example, two matches give 2 there, and at most 8 cannot
    // overflow it.
    return static_cast<std::size_t>(((mask >> 7) * kOnes) >> 56);
}

inline bool StopsReading(char c)
{
    return c == '\n' || c == '\0';
}

} // namespace

void TicketsPageIndex::Build(const QString& path)
{
    // A missing file still counts as built: it has no marks and zero totals, and its identity is
    // left empty by Clear.
    if (!QFileInfo::exists(path)) {
        Clear();
        m_path = path;
        m_built = true;
        return;
    }
    const MappedFile file(path, QStringLiteral("Failed to create a mapping file!"));
    Build(path, file);
}

void TicketsPageIndex::Build(const QString& path, const MappedFile& file)
{
    Clear();
    const std::string_view bytes = file.View();
    // Each byte of these words holds the searched character, so a single XOR compares all eight
    // bytes at once.
    const std::uint64_t pageMarks = kOnes * static_cast<unsigned char>('p');
    const std::uint64_t ticketEnds = kOnes * static_cast<unsigned char>('w');
    const std::uint64_t lineFeeds = kOnes * static_cast<unsigned char>('\n');
    const char* p = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t pages = 0;
    std::size_t tickets = 0;
    bool stopped = false; // a line feed or NUL was met: later marks lead to no page
    // This is only a first guess of one mark per thousand bytes. For example, a 1,000,000-byte
    // file reserves 1001 slots, and the vector grows past that if needed.
    m_marks.reserve(size / 1000 + 1);
    PassProgress progress(static_cast<std::int64_t>(size));
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        progress.At(static_cast<std::int64_t>(i));
        std::uint64_t word;
        // memcpy reads the word without requiring p + i to be 8-byte aligned.
        std::memcpy(&word, p + i, 8);
        const std::uint64_t marks = MatchMask(word, pageMarks);
        pages += MaskCount(marks);
        tickets += MaskCount(MatchMask(word, ticketEnds));
        // The totals keep counting after the stop, so Pages and Tickets cover the whole file even
        // where PageMark stops early.
        if (stopped)
            continue;
        // Little-endian: byte k of the word is bits 8k to 8k + 7, so the set bits come
        // in file order.
        for (std::uint64_t hits = marks | MatchMask(word, lineFeeds) | MatchMask(word, 0); hits != 0;
             hits &= hits - 1) {
            // countr_zero gives the lowest set bit, which is bit 7 of the matched byte, and
            // dividing by 8 turns it into the byte's index in the word. `hits &= hits - 1` then
            // clears that bit for the next match.
            const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
            // Line feeds and NULs are in hits only to find where reading stops. A mark after them
            // in the same word is not recorded because of the break.
            if (StopsReading(p[at])) {
                stopped = true;
                break;
            }
            m_marks.push_back(at);
        }
    }
    // The last size % 8 bytes follow the same rules one byte at a time.
    for (; i < size; ++i) {
        const char c = p[i];
        pages += c == 'p';
        tickets += c == 'w';
        if (stopped)
            continue;
        if (StopsReading(c))
            stopped = true;
        else if (c == 'p')
            m_marks.push_back(i);
    }
    progress.Done();
    // These are narrowed to int, matching what Pages and Tickets return.
    m_pages = static_cast<int>(pages);
    m_tickets = static_cast<int>(tickets);
    m_path = path;
    m_identity = file.FileIdentity();
    m_built = true;
}

void TicketsPageIndex::Clear()
{
    m_path.clear();
    m_identity = {};
    m_built = false;
    m_pages = 0;
    m_tickets = 0;
    m_marks.clear();
}

bool TicketsPageIndex::Describes(const QString& path, const MappedFile& file) const
{
    return m_built && path == m_path && m_identity == file.FileIdentity();
}

std::size_t TicketsPageIndex::PageMark(std::size_t n) const
{
    // n is 1-based, so 0 has no mark. For example, with marks {5, 40}, PageMark(2) is 40 and
    // PageMark(3) is npos.
    if (n == 0 || n > m_marks.size())
        return std::string_view::npos;
    return m_marks[n - 1];
}
