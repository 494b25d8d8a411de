#include "tickets/tickets_file_writer.h"

#include "platform/durable_commit.h"
#include "platform/errors.h"

#include <charconv>

TicketsFileWriter::TicketsFileWriter(const QString& path) : m_path(path), m_file(path)
{
    if (!m_file.open(QIODevice::WriteOnly))
        Fail();
    m_buffer.reserve(kFlushSize + 64);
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

void TicketsFileWriter::Flush()
{
    if (m_buffer.empty())
        return;
    if (m_file.write(m_buffer.data(), static_cast<qint64>(m_buffer.size())) !=
        static_cast<qint64>(m_buffer.size()))
        Fail();
    m_buffer.clear();
}

void TicketsFileWriter::AddNumberText(std::string_view text)
{
    m_buffer.append(text);
    Put('k');
}

void TicketsFileWriter::AddNumber(int number)
{
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    m_buffer.append(digits, result.ptr);
    Put('k');
}

void TicketsFileWriter::EndTicket(bool tagged)
{
    m_buffer.push_back(tagged ? 'y' : 't');
    m_buffer.push_back('w');
    ++m_written;
    if (++m_onPage == kTicketsPerPage) {
        m_buffer.push_back('p');
        m_onPage = 0;
    }
    if (m_buffer.size() >= kFlushSize)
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
        m_buffer.push_back('p');
        m_onPage = 0;
    }
    Flush();
    if (!CommitDurably(m_file))
        throw EFileError(QStringLiteral("Cannot write file: %1").arg(m_path));
}
