/*
 * Gives the window keyboard navigation between regions, plus a visible focus ring. FocusRegions
 * keeps its regions in the order they were added. F6 and Shift+F6 call Move with 1 and -1. Move
 * first stores the current focus as its region's lastFocus, then walks the regions cyclically and
 * asks Target where the focus may land. FocusRing filters every event of the application.
 * Focus-moving keys switch keyboard mode on and mouse presses switch it off. Each focus change and
 * each move or resize of the target calls Place, which lays the Ring child over the focused
 * control.
 */
#include "focus_regions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QShortcut>
#include <QWidget>

namespace folivra {
namespace {

bool TakesKeyboardFocus(const QWidget& widget) {
    // Any focus policy that includes the TabFocus bit counts (TabFocus, StrongFocus, WheelFocus).
    return widget.isVisible() && widget.isEnabled() && (widget.focusPolicy() & Qt::TabFocus);
}

bool Within(const QWidget& region, const QWidget* widget) {
    // A region counts as containing itself. A null widget is within no region.
    return widget != nullptr && (widget == &region || region.isAncestorOf(widget));
}

// The keys that move the focus from control to control.
bool MovesFocus(int key) {
    // Only these keys switch keyboard mode on. Any other key leaves it as it was.
    switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_F6:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            return false;
    }
}

// The ring is three one-pixel bands, painted white, black and white in paintEvent.
constexpr int kRingWidth = 3;

// The ring itself: white, black, white, so that it shows on light and dark themes alike. It
// takes no mouse input and covers nothing but its own border.
class Ring : public QWidget {
  public:
    explicit Ring(QWidget& parent) : QWidget(&parent) {
        setObjectName(QStringLiteral("FocusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

  protected:
    void resizeEvent(QResizeEvent*) override {
        // The mask keeps only the border. For a 100 x 30 ring, the inner 94 x 24 is cut away, so
        // the control under it shows through.
        setMask(QRegion(rect()).subtracted(
            rect().adjusted(kRingWidth, kRingWidth, -kRingWidth, -kRingWidth)));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect outer = rect();
        painter.fillRect(outer, Qt::white);
        // Each fill is inset one pixel more than the last, and the mask leaves exactly the three
        // bands.
        painter.fillRect(outer.adjusted(1, 1, -1, -1), Qt::black);
        painter.fillRect(outer.adjusted(2, 2, -2, -2), Qt::white);
    }
};

}  // namespace

FocusRegions::FocusRegions(QWidget& window) : QObject(&window), window_(window) {
    const auto shortcut = [this](QKeySequence key, int step) {
        // The shortcuts belong to the window and work anywhere in it. The parent being the window
        // ties this object's lifetime to it.
        auto* f6 = new QShortcut(key, &window_);
        f6->setContext(Qt::WindowShortcut);
        connect(f6, &QShortcut::activated, this, [this, step] { Move(step); });
    };
    shortcut(QKeySequence(Qt::Key_F6), 1);
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), -1);
}

void FocusRegions::Add(QWidget& region, QWidget* entry) {
    // Regions cycle in the order Add is called, and lastFocus starts empty.
    regions_.push_back({&region, entry, nullptr});
}

int FocusRegions::RegionOf(const QWidget* widget) const {
    for (std::size_t i = 0; i < regions_.size(); ++i) {
        // The first matching region wins, so with nested regions the one added earlier claims the
        // widget. A destroyed region's null pointer is skipped.
        if (regions_[i].widget && Within(*regions_[i].widget, widget)) return static_cast<int>(i);
    }
    return -1;
}

QWidget* FocusRegions::Target(const Region& region) {
    if (!region.widget || !region.widget->isVisible()) return nullptr;
    // A region that names an entry goes only to that entry. If the entry is hidden, the region is
    // passed over.
    if (region.entry) return region.entry->isVisible() ? region.entry.data() : nullptr;
    if (region.lastFocus && Within(*region.widget, region.lastFocus) &&
        region.lastFocus->isVisible() && region.lastFocus->isEnabled()) {
        return region.lastFocus;
    }
    // findChildren searches recursively, so the first focusable descendant in creation order is
    // taken.
    for (QWidget* child : region.widget->findChildren<QWidget*>()) {
        if (TakesKeyboardFocus(*child)) return child;
    }
    return nullptr;
}

void FocusRegions::Move(int step) {
    const int count = static_cast<int>(regions_.size());
    QWidget* focus = QApplication::focusWidget();
    const int current = RegionOf(focus);
    // The region being left remembers its control, so that entering it again returns there.
    if (current >= 0) regions_[static_cast<std::size_t>(current)].lastFocus = focus;
    for (int i = 1; i <= count; ++i) {
        // With count 4 and current 3, step 1 tries 0, 1, 2, then 3 itself. With step -1 from
        // current 0, ((0 - 1) % 4 + 4) % 4 gives 3; the second modulo turns the negative remainder
        // into a valid index. With no current region, forward tries 0 upward and backward tries
        // count-1 downward.
        const int index = current < 0 ? (step > 0 ? i - 1 : count - i)
                                      : ((current + step * i) % count + count) % count;
        if (QWidget* target = Target(regions_[static_cast<std::size_t>(index)])) {
            // Not a Tab's reason: the page would pass the focus on to its first or last link.
            target->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

FocusRing::FocusRing(QWidget& window) : QObject(&window), window_(window), ring_(new Ring(window)) {
    // An application-wide filter sees key and mouse presses in every widget and the geometry
    // events of the target.
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { Follow(now); });
}

// The filter never consumes an event. After a mouse press, the ring stays hidden until a moving
// key is pressed and the focus or the target then changes.
bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            if (MovesFocus(static_cast<QKeyEvent*>(event)->key())) keyboard_ = true;
            break;
        case QEvent::MouseButtonPress:
            keyboard_ = false;
            ring_->hide();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            if (watched == target_ || watched == &window_) Place();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void FocusRing::Follow(QWidget* focus) {
    // isAncestorOf is false across windows and for the window itself, so focus in a dialog or on
    // the window clears the target.
    target_ = focus != nullptr && window_.isAncestorOf(focus) ? focus : nullptr;
    Place();
}

void FocusRing::Place() {
    if (!keyboard_ || !target_ || !target_->isVisible()) {
        ring_->hide();
        return;
    }
    // mapTo gives the target's corner in window coordinates. A target at (-5, 10) of 50 x 20 is
    // clipped to (0, 10) of 45 x 20.
    const QRect area(target_->mapTo(&window_, QPoint(0, 0)), target_->size());
    ring_->setGeometry(area & window_.rect());
    ring_->show();
    // Raising keeps the ring above siblings created after it.
    ring_->raise();
}

}  // namespace folivra
