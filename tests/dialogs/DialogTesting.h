#pragma once
#include "TestSupport.h"
#include "document/CDoc.h"
#include "prompts/ScriptedPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace DialogTesting {

// Once the next modal dialog is shown, runs fill on it, then presses key on the widget
// that has its focus, as a user would.
inline void PressInNextDialog(Qt::Key key, std::function<void(QDialog&)> fill = {})
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, key, fill] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        if (fill)
            fill(*dialog);
        QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        QTest::keyClick(target, key);
    });
    timer->start();
}

// A test's own document with an image, in French.
class DialogTest : public ::testing::Test {
protected:
    DialogTest();

    // Puts the shape on the page and gives it back.
    template <typename Shape>
    Shape* Put(std::unique_ptr<Shape> shape)
    {
        Shape* raw = shape.get();
        shape->completed = 1;
        EXPECT_TRUE(m_doc.AddShape(std::move(shape)));
        return raw;
    }

    CDoc m_doc;
    InterfaceLanguage m_french{false};
    ScriptedPrompts m_prompts;
};

} // namespace DialogTesting
