#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class TRzPanel;

// The shared "Please wait ..." window of every long loop: a label, an optional
// caller's text over it, and a bar stepped once per item and moved once per percent.
class TprogresForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TprogresForm(QWidget* owner);

    // Shows the caller's own text in place of "Please wait ...".
    void SetText(const QString& text);
    void Start(int itemCount);
    void Step();

    QLabel* Label;
    QProgressBar* ProgressBar;
    QLabel* Panel;

private:
    int m_steps = 0;
    int m_shownPercent = 0;
};

// The progress window of one operation: shown when made, gone when the scope ends,
// also when the operation fails.
class ProgressScope
{
public:
    ProgressScope(QWidget* owner, int itemCount, const QString& text = QString());
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    void Step();
    TprogresForm* Form() const { return m_form; }

private:
    TprogresForm* m_form;
};

// The dialog shown at the moment, null between operations.
extern TprogresForm* progresForm;
