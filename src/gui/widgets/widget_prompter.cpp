#include "widgets/widget_prompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

QWidget* DialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

} // namespace

int WidgetPrompter::MessageBox(const QString& text, const QString& caption, int buttons, Icon icon)
{
    QMessageBox box(DialogParent());
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::None:
        break;
    }
    QMessageBox::StandardButtons std;
    if (buttons & Ok)
        std |= QMessageBox::Ok;
    if (buttons & Yes)
        std |= QMessageBox::Yes;
    if (buttons & No)
        std |= QMessageBox::No;
    if (buttons & Cancel)
        std |= QMessageBox::Cancel;
    box.setStandardButtons(std ? std : QMessageBox::Ok);
    if ((buttons & DefaultNo) && (buttons & No))
        box.setDefaultButton(QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::No:
        return No;
    case QMessageBox::Cancel:
        return Cancel;
    default:
        return Ok;
    }
}

void WidgetPrompter::ShowMessage(const QString& text)
{
    MessageBox(text, QApplication::applicationDisplayName(), Ok, Icon::None);
}

bool WidgetPrompter::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(DialogParent(), caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok)
        value = text;
    return ok;
}

QString QtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const qsizetype paren = description.indexOf(QLatin1Char('('));
        if (paren >= 0)
            description = description.left(paren).trimmed();
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return out.join(QStringLiteral(";;"));
}

QString WidgetPrompter::OpenFileName(const QString& title, const QString& filter, const QString& folder)
{
    return QFileDialog::getOpenFileName(DialogParent(), title, folder, QtFileFilter(filter));
}

QString WidgetPrompter::SaveFileName(const QString& title, const QString& filter, const QString& folder)
{
    return QFileDialog::getSaveFileName(DialogParent(), title, folder, QtFileFilter(filter), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}
