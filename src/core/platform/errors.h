#pragma once

#include <QString>
#include <stdexcept>

// Every failure the program reports to the user travels as one of these; the
// application's error display shows what() in an "Error" box.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};

// A text that should have been an integer: "'%s' is not a valid integer value".
class EConvertError : public Exception
{
public:
    explicit EConvertError(const QString& text);
    // The fragment that failed, without the surrounding template.
    QString Text() const { return m_text; }

private:
    QString m_text;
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
