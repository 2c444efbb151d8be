// What a help viewer shows of its help file: the topic, laid out for the
// page, how far down it is scrolled, and the topics shown before it, for
// Back. Plain C++, shared by the desktop's viewer and the Windows one, which
// each draw it and take input their own way.
#pragma once

#include <string>
#include <vector>

#include "platform/help/help_file.h"
#include "platform/help/viewer_layout.h"

class HelpNavigation {
public:
    // Takes a file with at least one topic and shows the first (the
    // contents) from the top, laid out with `measure` and `lineHeight` as
    // LayoutHelpTopic does on a page width x height.
    void Open(HelpFile file, HelpTextMeasure measure, int lineHeight, int width, int height);
    // A page of another size: laid out again, still scrolled as far as it
    // can be.
    void SetPage(int width, int height);

    // Shows a topic from the top, remembering the one shown for Back.
    // False (nothing changes) when there is no such topic.
    bool ShowTopic(const std::string& id);
    // The contents from the top: scrolls up when they are shown already,
    // else shows them as ShowTopic does. False when nothing changed.
    bool ShowContents();
    // Back to the topic shown before, where it was scrolled to; false when
    // there is none.
    bool GoBack();
    // Clamped to the page; false when the position stays as it was.
    bool ScrollTo(int top);

    const HelpFile& File() const { return file_; }
    const HelpTopic& Topic() const { return file_.topics[topic_]; }
    const HelpPageLayout& Layout() const { return layout_; }
    int ScrollTop() const { return scrollTop_; }
    int MaxScroll() const;
    bool CanGoBack() const { return !history_.empty(); }
    bool AtContents() const { return topic_ == 0 && scrollTop_ == 0; }

private:
    struct Visit {
        size_t topic;
        int scrollTop;
    };
    void Show(size_t topic, int scrollTop);
    int Clamped(int top) const;

    HelpFile file_;
    HelpTextMeasure measure_;
    int lineHeight_ = 1;
    int width_ = 0;
    int height_ = 0;
    size_t topic_ = 0;
    HelpPageLayout layout_{{}, 0};
    int scrollTop_ = 0;
    std::vector<Visit> history_;
};
