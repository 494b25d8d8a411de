#include "platform/sqlite_native.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

namespace {

// Pages repeat the same short texts (numbers, flags, counts) in thousands of cells:
// handing out one shared QString per distinct text saves an allocation per cell. A
// direct-mapped table keeps it bounded and cheap when texts do not repeat: a clash
// simply replaces the slot.
class ShortTexts
{
public:
    ShortTexts() : m_slots(kSlots) {}

    QString Get(const char* text, qsizetype size)
    {
        if (size == 0)
            return m_empty;
        if (size > kLongest)
            return QString::fromLatin1(text, size);
        std::uint32_t hash = 2166136261u;
        for (qsizetype i = 0; i < size; ++i)
            hash = (hash ^ static_cast<unsigned char>(text[i])) * 16777619u;
        QString& slot = m_slots[hash & (kSlots - 1)];
        if (slot.size() != size || slot != QLatin1String(text, size))
            slot = QString::fromLatin1(text, size);
        return slot;
    }

private:
    static constexpr qsizetype kLongest = 16;
    static constexpr std::size_t kSlots = 1024;
    std::vector<QString> m_slots;
    // Empty but not null, as Qt's driver reads an empty text.
    const QString m_empty = QString::fromLatin1("", 0);
};

bool IsAscii(const unsigned char* text, int size)
{
    return std::all_of(text, text + size, [](unsigned char c) { return c < 0x80; });
}

QVariant Cell(sqlite3_stmt* statement, int column, ShortTexts& texts)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(statement, column);
        return QVariant(QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(statement, column)));
    }
    default: {
        // ASCII reads the same whichever way it is decoded, so it skips SQLite's
        // conversion to UTF-16; anything else takes the driver's own route.
        const unsigned char* utf8 = sqlite3_column_text(statement, column);
        const int size = sqlite3_column_bytes(statement, column);
        if (utf8 && IsAscii(utf8, size))
            return QVariant(texts.Get(reinterpret_cast<const char*>(utf8), size));
        const auto* utf16 = static_cast<const QChar*>(sqlite3_column_text16(statement, column));
        return QVariant(QString(utf16, sqlite3_column_bytes16(statement, column) / qsizetype(sizeof(QChar))));
    }
    }
}

// Qt hands SQLite its text with each "?" outside quotes and brackets turned into a
// named placeholder ":0", ":1", ...; SQLite names an unnamed column after its text,
// so the same text keeps the field names Qt would give.
QString NamedPlaceholders(const QString& sql)
{
    QString named;
    named.reserve(sql.size() + sql.size() / 4);
    QChar closing;
    int count = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!closing.isNull()) {
            if (c == closing) {
                if (closing == u']' && i + 1 < sql.size() && sql[i + 1] == closing)
                    named += sql[++i];
                else
                    closing = QChar();
            }
            named += c;
        } else if (c == u'?') {
            named += u':' + QString::number(count++);
        } else {
            if (c == u'\'' || c == u'"' || c == u'`')
                closing = c;
            else if (c == u'[')
                closing = u']';
            named += c;
        }
    }
    return named;
}

// Binds one parameter as Qt's driver would; false for a type left to Qt.
bool Bind(sqlite3_stmt* statement, int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(statement, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::QString: {
            const QString& text = *static_cast<const QString*>(value.constData());
            rc = text.isNull() ? sqlite3_bind_null(statement, index)
                               : sqlite3_bind_text16(statement, index, text.constData(),
                                                     static_cast<int>(text.size() * qsizetype(sizeof(QChar))),
                                                     SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray& bytes = *static_cast<const QByteArray*>(value.constData());
            rc = bytes.isNull() ? sqlite3_bind_null(statement, index)
                                : sqlite3_bind_blob(statement, index, bytes.constData(),
                                                    static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::Int:
        case QMetaType::Bool:
            rc = sqlite3_bind_int(statement, index, value.toInt());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case QMetaType::UInt:
        case QMetaType::LongLong:
            rc = sqlite3_bind_int64(statement, index, value.toLongLong());
            break;
        default:
            return false;
        }
    }
    return rc == SQLITE_OK;
}

} // namespace

sqlite3* NativeSqliteHandle(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

QString SqliteErrorText(sqlite3* db, const QString& doing)
{
    return QSqlError(doing, QString(static_cast<const QChar*>(sqlite3_errmsg16(db)))).text();
}

void SqliteStatementFinalizer::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

bool ReadSqliteRows(const QSqlDatabase& db, const QString& sql, const QVariantList& params, bool leadingRowId,
                    SqliteRows& out)
{
    out = {};
    sqlite3* handle = NativeSqliteHandle(db);
    if (!handle)
        return false;
    const QSql::NumericalPrecisionPolicy policy = db.driver()->numericalPrecisionPolicy();
    if (policy != QSql::LowPrecisionDouble && policy != QSql::HighPrecision)
        return false;

    const QString named = NamedPlaceholders(sql);
    sqlite3_stmt* raw = nullptr;
    const void* tail = nullptr;
    const int prepared = sqlite3_prepare16_v2(
        handle, named.constData(), static_cast<int>(named.size() * qsizetype(sizeof(QChar))), &raw, &tail);
    const SqliteStatement statement(raw);
    if (prepared != SQLITE_OK || !raw)
        return false;
    // Qt refuses a second statement after the first; leave that refusal to it.
    if (tail) {
        const qsizetype used = static_cast<const QChar*>(tail) - named.constData();
        if (!QStringView(named).mid(used).trimmed().isEmpty())
            return false;
    }
    const int paramCount = sqlite3_bind_parameter_count(raw);
    if (paramCount != params.size())
        return false;
    // Placeholders the text named itself are bound by Qt's own rules.
    for (int i = 1; i <= paramCount; ++i) {
        const char* name = sqlite3_bind_parameter_name(raw, i);
        if (!name || QByteArrayView(name) != ':' + QByteArray::number(i - 1) || !Bind(raw, i, params[i - 1]))
            return false;
    }

    const int width = sqlite3_column_count(raw);
    const int first = leadingRowId ? 1 : 0;
    for (int i = first; i < width; ++i)
        out.fields.append(QString(static_cast<const QChar*>(sqlite3_column_name16(raw, i))).remove(u'"'));

    ShortTexts texts;
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        std::vector<QVariant> row;
        row.reserve(static_cast<std::size_t>(std::max(0, width - first)));
        for (int i = first; i < width; ++i)
            row.push_back(Cell(raw, i, texts));
        out.rows.push_back(std::move(row));
        if (leadingRowId)
            out.rowIds.push_back(Cell(raw, 0, texts).toLongLong());
    }
    if (rc != SQLITE_DONE) {
        out = {};
        return false;
    }
    return true;
}
