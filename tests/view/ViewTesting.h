#pragma once
#include "TestSupport.h"
#include "document/CDoc.h"
#include "prompts/ScriptedPrompts.h"

#include <QFileInfo>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ViewTesting {

// Writes a width x height picture in one colour (any format Qt writes, by extension).
inline QString WritePicture(const QTemporaryDir& dir, const QString& name, int width, int height,
                            QColor color = QColor(40, 160, 90))
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(color);
    const QString path = dir.filePath(name);
    const QString format = QFileInfo(name).suffix().toLower();
    EXPECT_TRUE(picture.save(path, format == u"jpg" ? "JPEG" : nullptr, 100)) << path.toStdString();
    return path;
}

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

// A test's own empty document, made before the windows of the test and gone after them.
class DocumentTest : public ::testing::Test {
protected:
    CDoc m_doc;
    QTemporaryDir m_dir;
    InterfaceLanguage m_french{false};
};

} // namespace ViewTesting
