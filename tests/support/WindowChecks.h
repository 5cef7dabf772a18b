#pragma once

// Checks every window passes: what a screen reader finds in it, and that every caption
// shows whole at the size the layout fixes.

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

// A control as the accessibility tree presents it.
struct AccessibleControl {
    QAccessible::Role role;
    std::string name;
    std::string description;
    std::string labelledBy; // the name of the label tied to it, if any

    bool operator==(const AccessibleControl&) const = default;
};

// The sizes of the window's icon that were drawn for it, smallest first; none when the
// window shows the generic icon.
inline std::vector<int> iconSizes(const QWidget* window)
{
    std::vector<int> sizes;
    for (const QSize& size : window->windowIcon().availableSizes())
        sizes.push_back(size.width());
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

inline void PrintTo(const AccessibleControl& control, std::ostream* out)
{
    *out << "{role 0x" << std::hex << control.role << std::dec << ", \"" << control.name << "\", \""
         << control.description << "\", labelled by \"" << control.labelledBy << "\"}";
}

// The panes, viewports and scroll bars that hold or move a control are not controls of
// their own: a screen reader passes through them.
inline bool isStructure(QAccessible::Role role)
{
    return role == QAccessible::Client || role == QAccessible::Pane ||
           role == QAccessible::Border || role == QAccessible::ScrollBar;
}

inline void collectControls(QAccessibleInterface* node, std::vector<AccessibleControl>& controls)
{
    for (int index = 0; index < node->childCount(); ++index) {
        QAccessibleInterface* child = node->child(index);
        if (!child || child->state().invisible)
            continue;
        std::string labelledBy;
        for (const auto& [other, relation] : child->relations(QAccessible::Label))
            labelledBy = other->text(QAccessible::Name).toStdString();
        if (!isStructure(child->role()))
            controls.push_back({child->role(), child->text(QAccessible::Name).toStdString(),
                                child->text(QAccessible::Description).toStdString(), labelledBy});
        collectControls(child, controls);
    }
}

// Every visible control under the window, depth first, as a screen reader finds it.
inline std::vector<AccessibleControl> accessibleControls(QWidget* window)
{
    std::vector<AccessibleControl> controls;
    collectControls(QAccessible::queryAccessibleInterface(window), controls);
    return controls;
}

// The captions of buttons and labels that do not fit, whole, within the space they are
// drawn in: a button's contents, a label's parent.
inline std::vector<std::string> clippedTexts(const QWidget* window)
{
    std::vector<std::string> clipped;
    for (const QPushButton* button : window->findChildren<QPushButton*>()) {
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        if (text.width() > room.width() || text.height() > room.height())
            clipped.push_back(button->text().toStdString());
    }
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        const QSize text = label->fontMetrics().size(0, label->text());
        const QRect inParent = label->geometry() & label->parentWidget()->rect();
        if (text.width() > label->width() || text.height() > label->height() ||
            inParent != label->geometry())
            clipped.push_back(label->text().toStdString());
    }
    return clipped;
}
