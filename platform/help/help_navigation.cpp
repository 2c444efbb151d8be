/*
 * Holds one viewer's place in a help file: the topic, its layout for the current page, the scroll
 * offset and a stack of earlier visits for Back. Every change of topic or page size goes through
 * Show, which lays the topic out again and clamps the scroll to the new layout. Open must come
 * first, since Show indexes the file's topics.
 */
#include "platform/help/help_navigation.h"

#include <utility>

void HelpNavigation::Open(HelpFile file, HelpTextMeasure measure, int lineHeight, int width,
                          int height) {
    file_ = std::move(file);
    measure_ = std::move(measure);
    lineHeight_ = lineHeight;
    width_ = width;
    height_ = height;
    history_.clear();
    Show(0, 0);
}

void HelpNavigation::SetPage(int width, int height) {
    width_ = width;
    height_ = height;
    Show(topic_, scrollTop_);
}

int HelpNavigation::MaxScroll() const {
    // A layout 900 high on a page 400 high gives 500; a topic shorter than the page gives 0.
    const int max = layout_.height - height_;
    return max > 0 ? max : 0;
}

int HelpNavigation::Clamped(int top) const {
    if (top > MaxScroll()) top = MaxScroll();
    return top < 0 ? 0 : top;
}

void HelpNavigation::Show(size_t topic, int scrollTop) {
    topic_ = topic;
    layout_ = LayoutHelpTopic(file_, file_.topics[topic], width_, lineHeight_, measure_);
    scrollTop_ = Clamped(scrollTop);
}

bool HelpNavigation::ScrollTo(int top) {
    top = Clamped(top);
    if (top == scrollTop_) return false;
    scrollTop_ = top;
    return true;
}

bool HelpNavigation::ShowTopic(const std::string& id) {
    const HelpTopic* found = FindHelpTopic(file_, id);
    if (!found) return false;
    // The position is saved before Show replaces it, so Back returns to the old scroll offset.
    history_.push_back({topic_, scrollTop_});
    Show(static_cast<size_t>(found - file_.topics.data()), 0);
    return true;
}

bool HelpNavigation::ShowContents() {
    if (topic_ == 0) return ScrollTo(0);
    return ShowTopic(file_.topics[0].id);
}

bool HelpNavigation::GoBack() {
    if (history_.empty()) return false;
    const Visit visit = history_.back();
    history_.pop_back();
    Show(visit.topic, visit.scrollTop);
    return true;
}
