#pragma once
// The picture on the whole screen, fitted and centred on black. Space plays and
// pauses; Escape and F11 leave.
#include <QWidget>

class VideoFrameSource;

class VideoFullScreen : public QWidget {
    Q_OBJECT
public:
    VideoFullScreen(VideoFrameSource& source, QWidget* owner);

Q_SIGNALS:
    void Left();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    VideoFrameSource& m_source;
};
