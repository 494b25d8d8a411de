/*
 * Builds exception messages. Errno values become the generic category's text. EConvertError cuts
 * the bad text to 80 characters and its place to 300, yet keeps both whole for Text() and Where().
 */
#include "platform/errors.h"

#include "platform/conversions.h"

#include <system_error>

QString SystemErrorText(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

EConvertError::EConvertError(const QString& text)
    : Exception(QStringLiteral("'%1' is not a valid integer value").arg(BoundedText(text))), m_text(text)
{}

EConvertError::EConvertError(const QString& text, const QString& where)
    : Exception(QStringLiteral("'%1' is not a valid integer value (%2)")
                    .arg(BoundedText(text), BoundedText(where, 300))),
      m_text(text), m_where(where)
{}
