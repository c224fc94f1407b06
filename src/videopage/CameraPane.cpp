#include "videopage/CameraPane.h"

#include "app/NumberFormat.h"
#include "app/SharedResources.h"
#include "app/Strings.h"
#include "platform/WaitCursor.h"
#include "video/CameraMemory.h"
#include "video/CaptureDevices.h"
#include "video/MediaPlayer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
constexpr int kLabelGap = 5;
constexpr int kSectionGap = 11;
}

CameraPane::CameraPane(MediaPlayer& player, QWidget* parent) : Pane(parent), m_player(player)
{
    setObjectName(QStringLiteral("cameraPane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(11, 11, 11, 11);
    column->setSpacing(kSectionGap);
    m_title = new QLabel(UiString(Str::VideoSettings), this);
    StyleTitle(m_title);
    column->addWidget(m_title);
    column->addStretch(1);
    Rebuild();
}

QString CameraPane::FormatText(quint32 width, quint32 height, double fps)
{
    const double megapixels = RoundHalfAway(double(width) * height / 100000.0) / 10.0;
    return ::FormatText(UiString(Str::FormatItem), {megapixels, int(width), int(height), fps});
}

QSlider* CameraPane::Slider(int position) const
{
    return position >= 0 && position < int(m_properties.size()) ? m_properties[size_t(position)].slider : nullptr;
}

QCheckBox* CameraPane::AutoBox(int position) const
{
    return position >= 0 && position < int(m_properties.size()) ? m_properties[size_t(position)].automatic : nullptr;
}

void CameraPane::SetTimeLapseRunning(bool running)
{
    m_timeLapseRunning = running;
    Rebuild();
}

void CameraPane::Rebuild()
{
    WaitCursor wait;
    delete m_content;
    m_content = nullptr;
    m_formats = nullptr;
    m_reset = nullptr;
    m_properties.clear();
    const PlayerMode mode = m_player.Session().Mode();
    if (mode != PlayerMode::Preview && mode != PlayerMode::Recording)
        return;

    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto addLabel = [&](const QString& text) {
        auto* label = new QLabel(text, m_content);
        label->setFont(g_messageFont);
        column->addWidget(label);
        column->addSpacing(kLabelGap);
        return label;
    };

    QLabel* formatLabel = addLabel(UiString(Str::FormatLabel));
    m_formats = new QComboBox(m_content);
    m_formats->setObjectName(QStringLiteral("formatList"));
    m_formats->setFont(g_messageFont);
    const std::vector<VideoFormat>& formats = m_player.Capture().Formats();
    for (int index : m_player.GetOfferedFormats().indexes) {
        if (index < 0 || index >= int(formats.size()))
            continue;
        const VideoFormat& f = formats[size_t(index)];
        m_formats->addItem(FormatText(f.width, f.height, f.fps), index);
        if (index == m_player.Capture().CurrentFormatIndex())
            m_formats->setCurrentIndex(m_formats->count() - 1);
    }
    connect(m_formats, &QComboBox::activated, this, &CameraPane::OnFormatChosen);
    column->addWidget(m_formats);
    // A recording or a time-lapse keeps its format: the list shows it but cannot change it.
    const bool formatFree = mode == PlayerMode::Preview && !m_timeLapseRunning;
    formatLabel->setEnabled(formatFree);
    m_formats->setEnabled(formatFree);

    const std::vector<CameraProperty>& properties = m_player.Capture().CameraProperties();
    for (int k = 0; k < int(properties.size()); ++k) {
        const CameraProperty& property = properties[size_t(k)];
        PropertyControls controls;
        column->addSpacing(kSectionGap);
        if (property.number == kWhiteBalance) {
            controls.automatic = new QCheckBox(UiString(Str::AutoWhiteBalance), m_content);
            controls.automatic->setObjectName(QStringLiteral("auto%1").arg(k));
            controls.automatic->setFont(g_messageFont);
            connect(controls.automatic, &QCheckBox::clicked, this, [this, k] { OnAutoClicked(k); });
            column->addWidget(controls.automatic);
            column->addSpacing(7);
        }
        controls.label = addLabel(UiString(Str::Brightness - property.number));
        controls.slider = new QSlider(Qt::Horizontal, m_content);
        controls.slider->setObjectName(QStringLiteral("property%1").arg(k));
        controls.slider->setRange(property.minimum, property.maximum);
        controls.slider->setTickPosition(QSlider::NoTicks);
        QSlider* slider = controls.slider;
        connect(slider, &QSlider::valueChanged, this, [slider](int value) {
            slider->setToolTip(QString::number(value));
            if (slider->isSliderDown())
                QToolTip::showText(QCursor::pos(), slider->toolTip(), slider);
        });
        // Moves made by the user go to the camera at once, while the thumb is dragged too.
        connect(slider, &QSlider::actionTriggered, this, [this, k, slider] {
            if (m_player.Capture().SetCameraProperty(k, slider->sliderPosition(), false))
                Remember(k);
        });
        column->addWidget(slider);
        m_properties.push_back(controls);
    }

    column->addSpacing(kSectionGap);
    m_reset = new QPushButton(UiString(Str::Reset), m_content);
    m_reset->setObjectName(QStringLiteral("resetButton"));
    m_reset->setFont(g_messageFont);
    connect(m_reset, &QPushButton::clicked, this, &CameraPane::Reset);
    // Reset would switch the held controls back to automatic.
    m_reset->setEnabled(!m_timeLapseRunning);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_reset);
    column->addLayout(row);

    static_cast<QVBoxLayout*>(layout())->insertWidget(1, m_content);
    m_content->show();
    for (int k = 0; k < int(m_properties.size()); ++k)
        UpdatePropertyControls(k);
}

void CameraPane::UpdatePropertyControls(int position)
{
    if (position < 0 || position >= int(m_properties.size()))
        return;
    const CameraProperty& property = m_player.Capture().CameraProperties()[size_t(position)];
    qint32 value = 0;
    bool automatic = false;
    if (!m_player.Capture().GetCameraProperty(position, value, automatic)) {
        value = 0;
        automatic = false;
    }
    const PropertyControls& controls = m_properties[size_t(position)];
    // A time-lapse holds the controls with an automatic mode (white balance, gain) where
    // they were, so that its pictures keep one colour and one brightness.
    const bool held = m_timeLapseRunning && property.autoSupported;
    if (controls.automatic) {
        controls.automatic->setEnabled(property.autoSupported && !held);
        controls.automatic->setChecked(automatic);
    }
    controls.label->setEnabled(!automatic && !held);
    controls.slider->setEnabled(!automatic && !held);
    const QSignalBlocker quiet(controls.slider);
    controls.slider->setValue(value);
    controls.slider->setToolTip(QString::number(value));
}

void CameraPane::OnFormatChosen(int item)
{
    const int format = m_formats->itemData(item).toInt();
    // A new format opens the camera again, which would end a recording.
    if (m_player.Session().Mode() == PlayerMode::Recording || m_timeLapseRunning
        || (format == m_player.Capture().CurrentFormatIndex() && m_player.Session().Mode() == PlayerMode::Preview))
        return;
    g_selectedFormatIndex = format;
    CameraMemory(m_player.Capture().CurrentDeviceLink()).StoreFormat(format);
    const int device = m_player.Capture().CurrentDeviceIndex();
    // The new session rebuilds the pane once it is ready; a failure says nothing here.
    WithWaitCursor([&] { return m_player.Camera().StartPreview(device, format); });
}

void CameraPane::OnAutoClicked(int position)
{
    qint32 value = 0;
    bool automatic = false;
    m_player.Capture().GetCameraProperty(position, value, automatic);
    if (m_player.Capture().SetCameraProperty(position, value, m_properties[size_t(position)].automatic->isChecked()))
        Remember(position);
    UpdatePropertyControls(position);
}

void CameraPane::Remember(int position)
{
    qint32 value = 0;
    bool automatic = false;
    if (m_player.Capture().GetCameraProperty(position, value, automatic))
        CameraMemory(m_player.Capture().CurrentDeviceLink())
            .StoreControl(m_player.Capture().CameraProperties()[size_t(position)].number, {value, automatic});
}

void CameraPane::Reset()
{
    WaitCursor wait;
    CameraMemory(m_player.Capture().CurrentDeviceLink()).Forget();
    const std::vector<CameraProperty> properties = m_player.Capture().CameraProperties();
    for (int k = 0; k < int(properties.size()); ++k) {
        if (m_player.Capture().SetCameraProperty(k, properties[size_t(k)].defaultValue, false) && properties[size_t(k)].autoSupported)
            m_player.Capture().SetCameraProperty(k, 0, true);
        UpdatePropertyControls(k);
    }
}
