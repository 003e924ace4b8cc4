/*
 * Copies a live widget tree into plain Qt widgets in two phases. record() walks the window once
 * and stores geometry, look, texts and values in a tree of Node, with the supported layouts as
 * LayoutPrint; build() then makes new widgets from that tree as often as it is asked. The phases
 * share only this stored tree, and layouts name widgets by their index among a node's children, so
 * the source window may be gone before the first build. Nothing is read again later, so the source
 * needs its final sizes and state when it is recorded.
 */
#include "WidgetMirror.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStackedLayout>
#include <QTextEdit>
#include <QToolButton>

#include <dlfcn.h>

#include <unordered_map>

namespace {

// The Qt class that make() creates for a node. record() may change the kind to Label when a
// picture has to stand in for the widget.
enum class Kind {
    Widget,
    Label,
    PushButton,
    ToolButton,
    CheckBox,
    RadioButton,
    LineEdit,
    TextEdit,
    PlainTextEdit,
    ScrollBar,
    Slider,
    ProgressBar
};

// Whether the class comes from a Qt library rather than from the program.
bool isQtClass(const QMetaObject *meta)
{
    // dladdr names the loaded library that holds the static meta-object, so this relies on Qt
    // being linked as shared libraries. A subclass without Q_OBJECT reports its base's meta-object
    // and so counts as the class it derives from.
    Dl_info info{};
    return dladdr(meta, &info) && info.dli_fname && QByteArray(info.dli_fname).contains("libQt6");
}

// Goes by inheritance, so a program's subclass of QPushButton is a PushButton too. What matches no
// test falls through to Widget.
Kind kindOf(const QWidget &widget)
{
    if (qobject_cast<const QLabel *>(&widget))
        return Kind::Label;
    if (qobject_cast<const QPushButton *>(&widget))
        return Kind::PushButton;
    if (qobject_cast<const QToolButton *>(&widget))
        return Kind::ToolButton;
    if (qobject_cast<const QCheckBox *>(&widget))
        return Kind::CheckBox;
    if (qobject_cast<const QRadioButton *>(&widget))
        return Kind::RadioButton;
    if (qobject_cast<const QLineEdit *>(&widget))
        return Kind::LineEdit;
    if (qobject_cast<const QTextEdit *>(&widget))
        return Kind::TextEdit;
    if (qobject_cast<const QPlainTextEdit *>(&widget))
        return Kind::PlainTextEdit;
    // Has to come before the QAbstractSlider test: a scroll bar is a QAbstractSlider as well and
    // would be copied as a QSlider.
    if (qobject_cast<const QScrollBar *>(&widget))
        return Kind::ScrollBar;
    if (qobject_cast<const QAbstractSlider *>(&widget))
        return Kind::Slider;
    if (qobject_cast<const QProgressBar *>(&widget))
        return Kind::ProgressBar;
    return Kind::Widget;
}

// What the widget paints itself, without its children; null when it paints nothing.
QImage ownPicture(const QWidget &widget)
{
    // An empty size would give a null image, on which nothing can be painted.
    if (widget.size().isEmpty())
        return {};
    const qreal ratio = widget.devicePixelRatioF();
    // The image is sized in device pixels: a widget of 200x100 at ratio 1.5 gets 300x150. With the
    // ratio set on the image as well, render() still works in the widget's own coordinates and the
    // label later shows it at 200x100.
    QImage picture(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    // Leaving out DrawChildren keeps the children out of the picture; they get nodes of their own
    // and would otherwise show twice. render() is not const, hence the cast.
    const_cast<QWidget &>(widget).render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            // The first pixel that is not fully transparent settles it, so only an entirely
            // transparent picture is scanned to its end.
            if (qAlpha(line[x]) != 0)
                return picture;
        }
    }
    return {};
}

// The viewport of an item view, or of a scroll area of our own, is painted by that view.
bool paintedByItsOwner(const QWidget &widget)
{
    // A viewport is often a bare QWidget whose paint events its scroll area handles, so its own
    // class does not tell who paints it. The viewports of Qt's own text edits are left out here,
    // because their copies paint their text themselves.
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget.parentWidget());
    return area && area->viewport() == &widget &&
           (qobject_cast<const QAbstractItemView *>(area) || !isQtClass(area->metaObject()));
}

} // namespace

// A layout's settings and items without pointers to the source, so that makeLayout() can repeat it
// on other widgets.
struct WidgetMirror::LayoutPrint
{
    enum class Type { Box, Grid, Stacked };
    struct Item
    {
        // One of child, nested and spacer says what the item is; -1 means that it is no widget.
        int child = -1; // the widget's index among the node's children
        std::unique_ptr<LayoutPrint> nested;
        bool spacer = false;
        QSize spacerSize;
        QSizePolicy::Policy horizontal = QSizePolicy::Minimum, vertical = QSizePolicy::Minimum;
        int stretch = 0;
        Qt::Alignment alignment;
        int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    };
    Type type = Type::Box;
    QBoxLayout::Direction direction = QBoxLayout::LeftToRight;
    QMargins margins;
    int spacing = -1, horizontalSpacing = -1, verticalSpacing = -1;
    int current = 0;
    std::vector<Item> items;
};

// All that make() and build() need for one widget. Which of the value fields are filled depends on
// the widget's class; the others keep their defaults.
struct WidgetMirror::Node
{
    Kind kind = Kind::Widget;
    // Also decides the sizing in make(): true fixes the copy at the recorded size, false passes on
    // the recorded minimum and maximum.
    bool own = false; // a class of the program: its size is kept, its sizeHint is not known
    QRect geometry;
    bool hidden = false;
    QSize minimum, maximum;
    QSizePolicy policy;
    QFont font;
    QPalette palette;
    bool autoFill = false;
    QString text;
    QString placeholder;
    Qt::Alignment alignment;
    bool wordWrap = false;
    // A label's pixmap or the painting of one of the program's classes; when set, make() shows it
    // instead of the text.
    QImage picture;
    QIcon icon;
    QSize iconSize;
    bool checkable = false, checked = false;
    Qt::Orientation orientation = Qt::Horizontal;
    int minimumValue = 0, maximumValue = 0, value = 0;
    std::vector<std::unique_ptr<Node>> children;
    // Null without a layout or with one of an unsupported type; the children then stay at their
    // recorded geometry.
    std::unique_ptr<LayoutPrint> layout;
};

namespace {

using Node = WidgetMirror::Node;
using LayoutPrint = WidgetMirror::LayoutPrint;

// Nested layouts arrange children of the same widget as the outer one, so one index serves every
// level of the recursion.
std::unique_ptr<LayoutPrint> printLayout(QLayout &layout,
                                         const std::unordered_map<const QWidget *, int> &index)
{
    auto print = std::make_unique<LayoutPrint>();
    auto *box = qobject_cast<QBoxLayout *>(&layout);
    auto *grid = qobject_cast<QGridLayout *>(&layout);
    auto *stacked = qobject_cast<QStackedLayout *>(&layout);
    if (!box && !grid && !stacked)
        return nullptr; // a layout of our own: the children keep their places
    print->type = box ? LayoutPrint::Type::Box : grid ? LayoutPrint::Type::Grid : LayoutPrint::Type::Stacked;
    if (box)
        print->direction = box->direction();
    if (grid) {
        // Both are kept for a grid, since QGridLayout::spacing() gives a single number only when
        // the two are equal and -1 otherwise.
        print->horizontalSpacing = grid->horizontalSpacing();
        print->verticalSpacing = grid->verticalSpacing();
    }
    if (stacked)
        print->current = stacked->currentIndex();
    print->margins = layout.contentsMargins();
    print->spacing = layout.spacing();
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem *item = layout.itemAt(i);
        LayoutPrint::Item entry;
        entry.alignment = item->alignment();
        if (box)
            entry.stretch = box->stretch(i);
        if (grid)
            grid->getItemPosition(i, &entry.row, &entry.column, &entry.rowSpan, &entry.columnSpan);
        if (QWidget *widget = item->widget()) {
            const auto found = index.find(widget);
            // Only children that record() took have an index; an item for any other widget is
            // dropped.
            if (found == index.end())
                continue;
            entry.child = found->second;
        } else if (QLayout *nested = item->layout()) {
            entry.nested = printLayout(*nested, index);
            // A nested layout of an unsupported type is dropped as an item; its widgets are still
            // nodes and keep their recorded places.
            if (!entry.nested)
                continue;
        } else if (QSpacerItem *spacer = item->spacerItem()) {
            entry.spacer = true;
            entry.spacerSize = spacer->sizeHint();
            entry.horizontal = spacer->sizePolicy().horizontalPolicy();
            entry.vertical = spacer->sizePolicy().verticalPolicy();
        }
        print->items.push_back(std::move(entry));
    }
    return print;
}

// Takes the common properties first, then those of the widget's class, then decides whether a
// picture replaces it, and last recurses into the children. The layout waits until the children
// have their indices.
std::unique_ptr<Node> record(const QWidget &widget)
{
    auto node = std::make_unique<Node>();
    node->kind = kindOf(widget);
    node->own = !isQtClass(widget.metaObject());
    node->geometry = widget.geometry();
    // isHidden() rather than !isVisible(): it tells of the widget's own state, so a child is not
    // marked hidden merely because its parent is not showing.
    node->hidden = widget.isHidden();
    node->minimum = widget.minimumSize();
    node->maximum = widget.maximumSize();
    node->policy = widget.sizePolicy();
    node->font = widget.font();
    node->palette = widget.palette();
    node->autoFill = widget.autoFillBackground();
    if (const auto *label = qobject_cast<const QLabel *>(&widget)) {
        node->text = label->text();
        node->alignment = label->alignment();
        node->wordWrap = label->wordWrap();
        if (const QPixmap pixmap = label->pixmap(); !pixmap.isNull())
            node->picture = pixmap.toImage();
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(&widget)) {
        node->text = button->text();
        node->icon = button->icon();
        node->iconSize = button->iconSize();
        node->checkable = button->isCheckable();
        node->checked = button->isChecked();
    } else if (const auto *line = qobject_cast<const QLineEdit *>(&widget)) {
        node->text = line->text();
        node->placeholder = line->placeholderText();
    } else if (const auto *text = qobject_cast<const QTextEdit *>(&widget)) {
        // HTML keeps the formatting that plain text would lose; make() reads it back with
        // setHtml().
        node->text = text->toHtml();
        node->placeholder = text->placeholderText();
    } else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(&widget)) {
        node->text = plain->toPlainText();
        node->placeholder = plain->placeholderText();
    } else if (const auto *slider = qobject_cast<const QAbstractSlider *>(&widget)) {
        node->orientation = slider->orientation();
        node->minimumValue = slider->minimum();
        node->maximumValue = slider->maximum();
        node->value = slider->value();
    } else if (const auto *progress = qobject_cast<const QProgressBar *>(&widget)) {
        node->minimumValue = progress->minimum();
        node->maximumValue = progress->maximum();
        node->value = progress->value();
    }
    // What our own classes paint becomes a picture of a plain label.
    const bool plainKind = node->kind == Kind::Widget;
    // Three cases need a picture: a program class that matches no known kind, a viewport its view
    // paints, and a program button, whose kind may be PushButton although it paints itself. A
    // program subclass of QLabel is none of these and is copied as a label with its text.
    if ((node->own && plainKind) || paintedByItsOwner(widget) ||
        (node->own && qobject_cast<const QAbstractButton *>(&widget))) {
        // A hidden widget adds nothing to the first paint, so it keeps its kind and is not
        // rendered.
        if (!node->hidden) {
            if (QImage picture = ownPicture(widget); !picture.isNull()) {
                node->kind = Kind::Label;
                node->text.clear();
                // The picture covers the whole widget, so it has to start at the top left corner
                // to land where the original painted.
                node->alignment = Qt::AlignLeft | Qt::AlignTop;
                node->picture = std::move(picture);
            }
        }
    }

    // Gives each recorded child its position in node->children, the number a layout item refers
    // to. With the children A, a dialog and B, A gets 0 and B gets 1.
    std::unordered_map<const QWidget *, int> index;
    for (QObject *object : widget.children()) {
        const auto *child = qobject_cast<const QWidget *>(object);
        // Dialogs and popups are children too but windows of their own, not part of this window's
        // picture.
        if (!child || child->isWindow())
            continue;
        index.emplace(child, int(node->children.size()));
        node->children.push_back(record(*child));
    }
    if (QLayout *layout = widget.layout())
        node->layout = printLayout(*layout, index);
    return node;
}

// Makes one widget without its children or layout. The parent owns it; with a null parent the
// caller does.
QWidget *make(const Node &node, QWidget *parent)
{
    QWidget *widget = nullptr;
    switch (node.kind) {
    case Kind::Label: {
        auto *label = new QLabel(parent);
        if (!node.picture.isNull())
            label->setPixmap(QPixmap::fromImage(node.picture));
        else
            label->setText(node.text);
        label->setAlignment(node.alignment);
        label->setWordWrap(node.wordWrap);
        widget = label;
        break;
    }
    case Kind::PushButton:
    case Kind::ToolButton:
    case Kind::CheckBox:
    case Kind::RadioButton: {
        QAbstractButton *button =
            node.kind == Kind::PushButton   ? static_cast<QAbstractButton *>(new QPushButton(parent))
            : node.kind == Kind::ToolButton ? static_cast<QAbstractButton *>(new QToolButton(parent))
            : node.kind == Kind::CheckBox   ? static_cast<QAbstractButton *>(new QCheckBox(parent))
                                            : new QRadioButton(parent);
        button->setText(node.text);
        button->setIcon(node.icon);
        if (node.iconSize.isValid())
            button->setIconSize(node.iconSize);
        // Checkable goes first, because setChecked() has no effect on a button that is not
        // checkable.
        button->setCheckable(node.checkable);
        button->setChecked(node.checked);
        widget = button;
        break;
    }
    case Kind::LineEdit: {
        auto *line = new QLineEdit(node.text, parent);
        line->setPlaceholderText(node.placeholder);
        widget = line;
        break;
    }
    case Kind::TextEdit: {
        auto *text = new QTextEdit(parent);
        text->setHtml(node.text);
        text->setPlaceholderText(node.placeholder);
        widget = text;
        break;
    }
    case Kind::PlainTextEdit: {
        auto *plain = new QPlainTextEdit(node.text, parent);
        plain->setPlaceholderText(node.placeholder);
        widget = plain;
        break;
    }
    case Kind::ScrollBar:
    case Kind::Slider: {
        QAbstractSlider *slider = node.kind == Kind::ScrollBar
                                      ? static_cast<QAbstractSlider *>(new QScrollBar(parent))
                                      : new QSlider(parent);
        slider->setOrientation(node.orientation);
        // The range goes before the value, which is clamped to it: 150 of 0 to 200 would become 99
        // under the default range of 0 to 99.
        slider->setRange(node.minimumValue, node.maximumValue);
        slider->setValue(node.value);
        widget = slider;
        break;
    }
    case Kind::ProgressBar: {
        auto *progress = new QProgressBar(parent);
        progress->setRange(node.minimumValue, node.maximumValue);
        progress->setValue(node.value);
        widget = progress;
        break;
    }
    case Kind::Widget:
        widget = new QWidget(parent);
        break;
    }
    widget->setFont(node.font);
    widget->setPalette(node.palette);
    widget->setAutoFillBackground(node.autoFill);
    widget->setSizePolicy(node.policy);
    if (node.own) {
        // A plain copy's sizeHint differs from that of the class it stands for, so a layout would
        // size it differently. A widget recorded at 240x48 therefore gets 240x48 as both minimum
        // and maximum.
        widget->setFixedSize(node.geometry.size());
    } else {
        widget->setMinimumSize(node.minimum);
        widget->setMaximumSize(node.maximum);
    }
    // Comes after the limits, which bound it. It is what places children that no layout manages; a
    // layout moves the others.
    widget->setGeometry(node.geometry);
    // An explicit hide() keeps the child hidden when the window is shown later.
    if (node.hidden)
        widget->hide();
    return widget;
}

// Rebuilds a recorded layout over widgets that already exist. `children` must be in the order of
// the node's children, since items pick from it by index; nested layouts get the same vector.
QLayout *makeLayout(const LayoutPrint &print, const std::vector<QWidget *> &children)
{
    QLayout *layout = nullptr;
    auto *box = print.type == LayoutPrint::Type::Box ? new QBoxLayout(print.direction) : nullptr;
    auto *grid = print.type == LayoutPrint::Type::Grid ? new QGridLayout : nullptr;
    auto *stacked = print.type == LayoutPrint::Type::Stacked ? new QStackedLayout : nullptr;
    // The type selects exactly one of the three, and the tests on box, grid and stacked below rely
    // on the other two being null.
    layout = box ? static_cast<QLayout *>(box) : grid ? static_cast<QLayout *>(grid) : stacked;
    layout->setContentsMargins(print.margins);
    if (grid) {
        grid->setHorizontalSpacing(print.horizontalSpacing);
        grid->setVerticalSpacing(print.verticalSpacing);
    } else {
        layout->setSpacing(print.spacing);
    }
    for (const LayoutPrint::Item &item : print.items) {
        QLayoutItem *made = nullptr;
        QWidget *widget = item.child >= 0 ? children[std::size_t(item.child)] : nullptr;
        if (item.nested)
            made = makeLayout(*item.nested, children);
        else if (item.spacer)
            made = new QSpacerItem(item.spacerSize.width(), item.spacerSize.height(), item.horizontal,
                                   item.vertical);
        if (box) {
            if (widget)
                box->addWidget(widget, item.stretch, item.alignment);
            else if (made) {
                box->addItem(made);
                // addItem() takes no stretch, so it is set afterwards on the item just added, the
                // last one.
                box->setStretch(box->count() - 1, item.stretch);
            }
        } else if (grid) {
            if (widget)
                grid->addWidget(widget, item.row, item.column, item.rowSpan, item.columnSpan, item.alignment);
            else if (made)
                grid->addItem(made, item.row, item.column, item.rowSpan, item.columnSpan, item.alignment);
        } else if (widget) {
            stacked->addWidget(widget);
        }
    }
    // Comes after the loop because setCurrentIndex() ignores an index that has no widget yet.
    if (stacked)
        stacked->setCurrentIndex(print.current);
    return layout;
}

// Children are made in recorded order, which keeps both their indices and their stacking, later
// ones on top. The layout comes last, as it needs all of them.
QWidget *build(const Node &node, QWidget *parent)
{
    QWidget *widget = make(node, parent);
    std::vector<QWidget *> children;
    children.reserve(node.children.size());
    for (const auto &child : node.children)
        children.push_back(build(*child, widget));
    if (node.layout)
        widget->setLayout(makeLayout(*node.layout, children));
    return widget;
}

} // namespace

// Records the window at once and keeps no pointer to it. Visible widgets of the program are
// rendered on the way, so this needs the GUI thread.
WidgetMirror::WidgetMirror(const QWidget &window) : m_root(record(window)) {}

// Defined here because destroying the stored tree needs the complete Node, which only this source
// file defines.
WidgetMirror::~WidgetMirror() = default;

// Each call makes a new, independent tree that the caller owns and has to show; the record stays
// unchanged.
std::unique_ptr<QWidget> WidgetMirror::build() const
{
    // The leading :: reaches the free function; a plain build would find this member instead.
    std::unique_ptr<QWidget> window(::build(*m_root, nullptr));
    // A root of a program class got a fixed size from make(). Lifting the limits makes it an
    // ordinary resizable window again, which then takes the recorded size.
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->resize(m_root->geometry.size());
    return window;
}
