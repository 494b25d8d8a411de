#include "widgets/widget_prompter.h"

#include "widgets/screen_fit.h"

#include <algorithm>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <QTreeView>

namespace {

QWidget* DialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// Whether no window of the program is open: a box then stands alone for the program (a
// start's warning, before the main window), and one that opened behind another program's
// window (one kept on top, or the one the user went on with while the program started)
// would leave the program seemingly not started, waiting for an answer no one sees.
bool NoWindowOpen()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::none_of(windows.cbegin(), windows.cend(), [](const QWidget* w) { return w->isVisible(); });
}

// Runs a file dialog. Qt's own dialog (where the desktop offers none) opens at a size
// that cuts the "Date Modified" title and long folder names in the middle: it is given
// room for them, its columns as wide as the titles and names of the folder shown, and
// widened with them as far as the screen allows.
QString RunFileDialog(QFileDialog::AcceptMode mode, const QString& title, const QString& folder,
                      const QString& filter)
{
    QFileDialog dialog(DialogParent(), title, folder, filter);
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptOpen)
        dialog.setFileMode(QFileDialog::ExistingFile);
    else
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* files = dialog.findChild<QFileSystemModel*>();
    if (list && files) {
        const auto fitColumns = [&dialog, list] {
            QHeaderView* header = list->header();
            header->setStretchLastSection(false);
            for (int c = 0; c < header->count(); ++c)
                list->resizeColumnToContents(c);
            const int extra = header->length() - list->viewport()->width();
            if (extra > 0)
                FitAndCentre(&dialog, dialog.size() + QSize(extra, 0), dialog.parentWidget());
            header->setStretchLastSection(true);
        };
        // no handler: sizing the columns to the names read cannot fail
        QObject::connect(files, &QFileSystemModel::directoryLoaded, &dialog, fitColumns);
        // no handler: the same sizing, after a sort or a new name filter
        QObject::connect(files, &QFileSystemModel::layoutChanged, &dialog, fitColumns);
        // A designed size with room for the four columns beside the places list.
        const QFontMetrics metrics = dialog.fontMetrics();
        FitAndCentre(&dialog, QSize(metrics.averageCharWidth() * 110, metrics.height() * 30),
                     dialog.parentWidget());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

int WidgetPrompter::MessageBox(const QString& text, const QString& caption, int buttons, Icon icon)
{
    QWidget* parent = DialogParent();
    const bool alone = !parent && NoWindowOpen();
    QMessageBox box(parent);
    if (alone) {
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        // Once shown: raised and given the focus, where the window manager allows it.
        // no handler: it only raises the box, which cannot fail.
        QTimer::singleShot(0, &box, [&box] {
            box.raise();
            box.activateWindow();
        });
    }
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
    return RunFileDialog(QFileDialog::AcceptOpen, title, folder, QtFileFilter(filter));
}

QString WidgetPrompter::SaveFileName(const QString& title, const QString& filter, const QString& folder)
{
    return RunFileDialog(QFileDialog::AcceptSave, title, folder, QtFileFilter(filter));
}
