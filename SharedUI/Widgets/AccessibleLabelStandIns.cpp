#include "SharedUI/Widgets/AccessibleLabelStandIns.hpp"

namespace quorvel {

AccessibleLabelStandIns::AccessibleLabelStandIns(QWidget& parent)
    : parent_(parent)
{
}

AccessibleLabelStandIn& AccessibleLabelStandIns::next(const std::string& name)
{
    if (named_ == standIns_.size())
        standIns_.push_back(new AccessibleLabelStandIn(&parent_));
    AccessibleLabelStandIn& standIn = *standIns_[named_++];
    standIn.setName(name);
    return standIn;
}

void AccessibleLabelStandIns::place(const std::string& name, const QRect& frame)
{
    AccessibleLabelStandIn& standIn = next(name);
    standIn.setGeometry(frame);
    standIn.show();
}

void AccessibleLabelStandIns::hideRest()
{
    for (std::size_t index = named_; index < standIns_.size(); ++index)
        standIns_[index]->hide();
    named_ = 0;
}

void AccessibleLabelStandIns::followClipping()
{
    for (AccessibleLabelStandIn* standIn : standIns_)
        standIn->followClipping();
}

} // namespace quorvel
