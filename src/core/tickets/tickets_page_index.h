#pragma once

#include "platform/mapped_file.h"

#include <cstddef>
#include <QString>
#include <string_view>
#include <vector>

// The totals of a tickets file and where each of its page marks lies, found in one
// pass, so that a page far into a file of millions of tickets loads without reading
// what lies before it. It describes one state of one file: a rewrite renamed over the
// path makes it stale, and the page loader builds it again before it trusts it.
class TicketsPageIndex
{
public:
    // Counts the pages ("p" bytes) and tickets ("w" bytes) of the whole file, as
    // CountTicketPages and CountTickets do, and notes the page marks. A missing file
    // gives 0 and 0; a file that cannot be mapped raises EFileError("Failed to create a
    // mapping file!").
    void Build(const QString& path);
    // The same over a file already mapped.
    void Build(const QString& path, const MappedFile& file);
    // Forgets the file: the next page load past page 1 builds the index again.
    void Clear();

    int Pages() const { return m_pages; }
    int Tickets() const { return m_tickets; }
    // Whether the index was built from this very state of the file at path.
    bool Describes(const QString& path, const MappedFile& file) const;
    // Offset of the n-th (1-based) page mark, or npos when the file has fewer before
    // the reading stops (at a line feed or NUL byte, where every reader stops).
    std::size_t PageMark(std::size_t n) const;

private:
    QString m_path;
    MappedFile::Identity m_identity;
    bool m_built = false;
    int m_pages = 0;
    int m_tickets = 0;
    std::vector<std::size_t> m_marks;
};
