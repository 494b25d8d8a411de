/*
 * Fills a buffer with ticket bytes and hands them to the FileReplacement in large pieces.
 * EndTicket adds the tag mark and "w", adds "p" after every kTicketsPerPage tickets, and flushes
 * once kFlushSize is reached. Commit closes a short last page before putting the file in place.
 */
#include "tickets/tickets_file_writer.h"

#include <charconv>
#include <cstring>

TicketsFileWriter::TicketsFileWriter(const QString& path) : m_file(path), m_buffer(new char[kBufferSize]) {}

void TicketsFileWriter::Flush()
{
    if (m_used == 0)
        return;
    WriteOut(m_buffer.get(), m_used);
    m_used = 0;
}

void TicketsFileWriter::Append(std::string_view bytes)
{
    if (kBufferSize - m_used < bytes.size()) {
        Flush();
        // The flush has emptied the buffer and sent its bytes out first, so file order holds; only
        // text longer than the whole buffer bypasses it.
        if (bytes.size() > kBufferSize) {
            WriteOut(bytes.data(), bytes.size());
            return;
        }
    }
    std::memcpy(m_buffer.get() + m_used, bytes.data(), bytes.size());
    m_used += bytes.size();
}

void TicketsFileWriter::AddNumberText(std::string_view text)
{
    Append(text);
    Put('k');
}

void TicketsFileWriter::AddNumber(int number)
{
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    Append(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
    Put('k');
}

void TicketsFileWriter::EndTicket(bool tagged)
{
    Put(tagged ? 'y' : 't');
    Put('w');
    ++m_written;
    if (++m_onPage == kTicketsPerPage) {
        Put('p');
        m_onPage = 0;
    }
    if (m_used >= kFlushSize)
        Flush();
}

void TicketsFileWriter::WriteTicket(std::span<const int> numbers, bool tagged)
{
    for (int n : numbers)
        AddNumber(n);
    EndTicket(tagged);
}

void TicketsFileWriter::Commit()
{
    // A count that is an exact multiple of 100 already ended with "p", and an empty file gets
    // none.
    if (m_onPage != 0) {
        Put('p');
        m_onPage = 0;
    }
    Flush();
    m_file.Commit();
}
