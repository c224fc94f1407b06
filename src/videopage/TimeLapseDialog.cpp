#include "videopage/TimeLapseDialog.h"

#include "app/Strings.h"
#include "video/TimeLapse.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QRadioButton>
#include <QSpinBox>

TimeLapseDialog::TimeLapseDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString(UiString(Str::TimeLapseMenu)).remove(u'&').remove(QStringLiteral("...")));
    auto* layout = new QFormLayout(this);
    m_interval = new QDoubleSpinBox(this);
    m_interval->setObjectName(QStringLiteral("interval"));
    m_interval->setRange(0.1, 24 * 3600);
    m_interval->setDecimals(1);
    m_interval->setValue(10);
    layout->addRow(UiString(Str::TimeLapseInterval), m_interval);
    m_byCount = new QRadioButton(UiString(Str::TimeLapsePictures), this);
    m_byCount->setObjectName(QStringLiteral("byCount"));
    m_byCount->setChecked(true);
    m_count = new QSpinBox(this);
    m_count->setObjectName(QStringLiteral("count"));
    m_count->setRange(1, 99999);
    m_count->setValue(100);
    layout->addRow(m_byCount, m_count);
    m_byDuration = new QRadioButton(UiString(Str::TimeLapseDuration), this);
    m_byDuration->setObjectName(QStringLiteral("byDuration"));
    m_duration = new QDoubleSpinBox(this);
    m_duration->setObjectName(QStringLiteral("duration"));
    m_duration->setRange(0, 7 * 24 * 3600);
    m_duration->setDecimals(1);
    m_duration->setValue(3600);
    m_duration->setEnabled(false);
    layout->addRow(m_byDuration, m_duration);
    connect(m_byCount, &QRadioButton::toggled, this, [this](bool byCount) {
        m_count->setEnabled(byCount);
        m_duration->setEnabled(!byCount);
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addRow(buttons);
}

double TimeLapseDialog::IntervalSeconds() const
{
    return m_interval->value();
}

int TimeLapseDialog::PictureCount() const
{
    return m_byCount->isChecked() ? m_count->value() : TimeLapseSchedule::CountFor(IntervalSeconds(), m_duration->value());
}
