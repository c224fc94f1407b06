#include "DialogTesting.h"

namespace DialogTesting {

DialogTest::DialogTest()
{
    auto image = std::make_unique<CMyImage>();
    image->Create(400, 300, 32);
    m_doc.PushImage(std::move(image));
    m_doc.MarkLoaded(false);
}

} // namespace DialogTesting
