#pragma once

#include <functional>
#include <utility>

namespace rufana {

// A controller's handle on the view it drives. The window behind it is made
// on first use, so a controller can be built before the window layer exists
// and the start-up still decides when each window appears; in tests the
// handle returns a fake.
template <typename View> class ViewRef
{
public:
    ViewRef() = default;
    explicit ViewRef(std::function<View&()> get) : m_get(std::move(get)) {}
    // A view that already exists (tests with a fake view).
    explicit ViewRef(View& view) : m_get([&view]() -> View& { return view; }) {}

    View& operator*() const { return m_get(); }
    View* operator->() const { return &m_get(); }

private:
    std::function<View&()> m_get;
};

} // namespace rufana
