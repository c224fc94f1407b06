#pragma once
#include <QStatusBar>
#include <array>

class QLabel;

// The main window's status bar in two parts: the first up to 200 pixels before
// the right edge (nothing when the window is narrower), the second to the edge.
class CStatusBarCtrl : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int kSecondPartWidth = 200;

    explicit CStatusBarCtrl(QWidget* parent = nullptr);

    void SetText(int part, const QString& text);
    QString Text(int part) const;
    // Where the second part begins, in the bar's coordinates.
    int SecondPartLeft() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceParts();

    std::array<QLabel*, 2> m_parts{};
};
