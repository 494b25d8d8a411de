#pragma once

#include "change/file_replacement.h"

#include <memory>
#include <QString>
#include <span>
#include <string>
#include <string_view>

// Streams a new tickets file: each number followed by "k", the tag mark and "w" per
// ticket, "p" after every 100th ticket and after a last, short page. The bytes go
// through a FileReplacement in large pieces and replace the target only on Commit(), so
// a failed or abandoned write leaves the old file as it was. Raises EFileError ("Cannot
// write file: " and the path) when the file cannot be created, written or put in place.
class TicketsFileWriter
{
public:
    explicit TicketsFileWriter(const QString& path);
    TicketsFileWriter(const TicketsFileWriter&) = delete;
    TicketsFileWriter& operator=(const TicketsFileWriter&) = delete;

    // One number of the current ticket, as given or as its decimal value.
    void AddNumberText(std::string_view text);
    void AddNumber(int number);
    // Numbers already written out, each followed by its "k": lets a caller that repeats
    // the same numbers in many tickets format them once.
    void AddMarkedNumbers(std::string_view marked) { Append(marked); }
    // Ends the current ticket with its tag mark.
    void EndTicket(bool tagged);
    void WriteTicket(std::span<const int> numbers, bool tagged);
    // A whole ticket already in the file's form, numbers, tag mark and "w" ("3k1ktw"),
    // written in place: TicketSpace gives room for up to kMaxTicketSpace bytes, the
    // caller fills them, and TicketWritten takes the ticket's length.
    char* TicketSpace()
    {
        if (kBufferSize - m_used < kMaxTicketSpace + 1)
            Flush();
        return m_buffer.get() + m_used;
    }
    void TicketWritten(std::size_t length)
    {
        m_used += length;
        ++m_written;
        if (++m_onPage == kTicketsPerPage) {
            m_buffer[m_used++] = 'p';
            m_onPage = 0;
        }
        if (m_used >= kFlushSize)
            Flush();
    }
    static constexpr std::size_t kMaxTicketSpace = 64;

    // Writes the closing page mark, flushes and puts the file in place.
    void Commit();
    // Tickets written so far.
    long long Written() const { return m_written; }

    static constexpr int kTicketsPerPage = 100;

private:
    void Put(char c)
    {
        if (m_used == kBufferSize)
            Flush();
        m_buffer[m_used++] = c;
    }
    void Append(std::string_view bytes);
    void Flush();
    void WriteOut(const char* bytes, std::size_t length) { m_file.Write(bytes, length); }

    // Large writes let the page cache keep the file in large pages, which later
    // mappings of it read several times faster than a file written in small pieces.
    static constexpr std::size_t kFlushSize = 8 << 20;
    static constexpr std::size_t kBufferSize = kFlushSize + 4096; // room for a ticket past it
    FileReplacement m_file;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_used = 0;
    long long m_written = 0;
    int m_onPage = 0;
};
