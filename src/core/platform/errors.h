#pragma once

#include <QString>
#include <stdexcept>

// The system's own words for an errno value ("No space left on device"): the one place
// an error number becomes text, so every message gives the reason the same way.
QString SystemErrorText(int error);

// Every failure the program reports to the user travels as one of these; the
// application's error display shows what() in an "Error" box.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};

// A text that should have been an integer: "'%s' is not a valid integer value", the
// text cut short in the message when it is long (a whole line of a damaged file).
class EConvertError : public Exception
{
public:
    explicit EConvertError(const QString& text);
    // The same message followed by where the text was read, e.g. "line 3 of /x/y.dat".
    EConvertError(const QString& text, const QString& where);
    // The fragment that failed, without the surrounding template.
    QString Text() const { return m_text; }
    // Where the text was read, "" when the raiser did not know.
    QString Where() const { return m_where; }

private:
    QString m_text;
    QString m_where;
};

// A file could not be opened, mapped, read or written.
class EFileError : public Exception
{
public:
    using Exception::Exception;
};

// The database refused a connection or a statement.
class EDatabaseError : public Exception
{
public:
    using Exception::Exception;
};

// A list was asked for an index it does not hold.
class ERangeError : public Exception
{
public:
    using Exception::Exception;
};
