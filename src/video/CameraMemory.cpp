/*
 * Keeps one camera's choices as integers in the settings, in a group named after the camera's
 * link. The constructor works out the group once, and Name puts it in front of each item. The
 * store is opened anew for each operation, so two objects for the same camera share only what is
 * stored.
 */
#include "video/CameraMemory.h"

#include "app/Strings.h"
#include "platform/SettingsStore.h"

namespace {

SettingsStore OpenStore()
{
    return SettingsStore(UiString(Str::MakerName), UiString(Str::ProductName));
}

// A key part must not hold the settings' group separators.
QString Escaped(QString key)
{
    // The percent sign must be replaced first, or the one in a new %2F would be escaped again. As
    // it is, "a/b" gives "a%2Fb" and a literal "a%2Fb" gives "a%252Fb".
    return key.replace(u'%', QStringLiteral("%25")).replace(u'/', QStringLiteral("%2F")).replace(u'\\', QStringLiteral("%5C"));
}

} // namespace

CameraMemory::CameraMemory(const QString& link)
    : m_group(QStringLiteral("cameras/") + Escaped(KeyOf(link).toLower()))
{
}

QString CameraMemory::KeyOf(const QString& link)
{
    const qsizetype last = link.lastIndexOf(u'#');
    return last < 0 ? link : link.left(last);
}

QString CameraMemory::Name(const QString& item) const
{
    return m_group + u'/' + item;
}

std::optional<int32_t> CameraMemory::Format() const
{
    return OpenStore().ReadInt32(Name(QStringLiteral("format")));
}

void CameraMemory::StoreFormat(int32_t format)
{
    OpenStore().WriteInt32(Name(QStringLiteral("format")), format);
}

std::optional<CameraMemory::Control> CameraMemory::ControlOf(int32_t number) const
{
    const SettingsStore store = OpenStore();
    const std::optional<int32_t> value = store.ReadInt32(Name(QStringLiteral("value%1").arg(number)));
    // The value decides whether a control counts as remembered; a missing automatic entry reads as
    // manual.
    if (!value)
        return std::nullopt;
    return Control{*value, store.ReadInt32(Name(QStringLiteral("automatic%1").arg(number))).value_or(0) != 0};
}

void CameraMemory::StoreControl(int32_t number, Control control)
{
    SettingsStore store = OpenStore();
    store.WriteInt32(Name(QStringLiteral("value%1").arg(number)), control.value);
    store.WriteInt32(Name(QStringLiteral("automatic%1").arg(number)), control.automatic ? 1 : 0);
}

void CameraMemory::Forget()
{
    OpenStore().Remove(m_group);
}
