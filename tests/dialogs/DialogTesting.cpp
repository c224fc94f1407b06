/*
 * Gives each dialog test a cleared global document holding one 400 by 300 image.
 */
#include "DialogTesting.h"

namespace DialogTesting {

DialogTest::DialogTest()
{
    g_doc.Clear();
    auto image = std::make_unique<CMyImage>();
    image->Create(400, 300, 32);
    g_doc.PushImage(std::move(image));
    g_doc.MarkLoaded(false);
}

} // namespace DialogTesting
