// Creates a widget together with its object name, the name style sheets and tests find it by.
#pragma once

#include <QLatin1String>
#include <utility>

namespace mendo {

// new Widget(args...) named `name`; the widget belongs to whichever parent the arguments or a layout give it.
template <typename Widget, typename... Args> Widget* MakeNamed(const char* name, Args&&... args)
{
    auto* widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

}  // namespace mendo
