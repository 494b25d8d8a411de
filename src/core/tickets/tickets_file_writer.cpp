#include "tickets/tickets_file_writer.h"

#include "platform/durable_commit.h"
#include "platform/errors.h"

#include <charconv>
#include <cstring>

TicketsFileWriter::TicketsFileWriter(const QString& path)
    : m_path(path), m_file(path), m_buffer(new char[kBufferSize])
{
    RemoveUnfinishedSaves(path);
    if (!m_file.open(QIODevice::WriteOnly))
        Fail();
}

TicketsFileWriter::~TicketsFileWriter()
{
    // Not committed: QSaveFile drops the temporary file and the target stays as it was.
    if (m_file.isOpen())
        m_file.cancelWriting();
}

void TicketsFileWriter::Fail()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
    throw EFileError(QStringLiteral("Cannot write file: %1").arg(m_path));
}

void TicketsFileWriter::WriteOut(const char* bytes, std::size_t length)
{
    if (m_file.write(bytes, static_cast<qint64>(length)) != static_cast<qint64>(length))
        Fail();
}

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
    if (m_onPage != 0) {
        Put('p');
        m_onPage = 0;
    }
    Flush();
    if (!CommitDurably(m_file))
        throw EFileError(QStringLiteral("Cannot write file: %1").arg(m_path));
}
