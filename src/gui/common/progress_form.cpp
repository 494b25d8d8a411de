#include "common/progress_form.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TprogresForm* progresForm = nullptr;

TprogresForm::TprogresForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("progresForm"));
    setFixedSize(401, 68);
    auto* layout = new QVBoxLayout(this);
    Label = new QLabel(QStringLiteral("Please wait ..."), this);
    Label->setObjectName(QStringLiteral("Label"));
    Label->setStyleSheet(QStringLiteral("color: navy"));
    Panel = new QLabel(QStringLiteral("Please wait ..."), this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setStyleSheet(QStringLiteral("color: navy"));
    Panel->setVisible(false);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    layout->addWidget(Label);
    layout->addWidget(Panel);
    layout->addWidget(ProgressBar);
}

void TprogresForm::SetText(const QString& text)
{
    Panel->setText(text);
    Panel->setVisible(true);
    Label->setVisible(false);
}

void TprogresForm::Start(int itemCount)
{
    ProgressBar->setRange(0, std::max(0, itemCount));
    ProgressBar->setValue(0);
    m_steps = 0;
    m_shownPercent = 0;
    Label->repaint();
}

void TprogresForm::Step()
{
    const int maximum = ProgressBar->maximum();
    if (m_steps >= maximum)
        return; // the bar is full already
    ++m_steps;
    // Painting the bar costs more than most loops' items: it moves only when the whole
    // percent it shows changes, and the caller's loop, which does not return to the
    // event loop, lets it show then, without handling input.
    const int percent = static_cast<int>(static_cast<qint64>(m_steps) * 100 / maximum);
    if (percent == m_shownPercent && m_steps != maximum)
        return;
    m_shownPercent = percent;
    ProgressBar->setValue(m_steps);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

ProgressScope::ProgressScope(QWidget* owner, int itemCount, const QString& text)
    : m_form(new TprogresForm(owner))
{
    progresForm = m_form;
    if (!text.isEmpty())
        m_form->SetText(text);
    m_form->show();
    m_form->Start(itemCount);
}

ProgressScope::~ProgressScope()
{
    progresForm = nullptr;
    delete m_form;
}

void ProgressScope::Step()
{
    m_form->Step();
}
