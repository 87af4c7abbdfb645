#pragma once

#include "platform/ui/View.h"

#include <functional>

// The root view of a container controller: it lets its controller lay its children out.
class ContainerView : public View {
    Q_OBJECT
public:
    explicit ContainerView(std::function<void()> layout);

protected:
    void layoutSubviews() override;

private:
    std::function<void()> layout_;
};
