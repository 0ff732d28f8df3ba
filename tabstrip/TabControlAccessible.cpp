// Accessible interfaces of the strip (page-tab list) and of each tab (page tab, pressable).
#include "tabstrip/TabControlAccessible.h"

#include "tabstrip/TabControl.h"
#include "tabstrip/TabHints.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>

namespace {

// Presents the tab strip to assistive technology through Qt's accessibility framework. Factory
// wraps a strip or a tab in one of the two interface classes, which keep no copy of the strip's
// state: each query reads the live object. Navigation between list and tabs goes through
// QAccessible::queryAccessibleInterface in both directions. The functions in TabAccessibility
// carry the other direction, announcing changes of a tab to listening clients.
class TTabAccessible : public QAccessibleObject, public QAccessibleActionInterface {
public:
    explicit TTabAccessible(TVkTab* tab) : QAccessibleObject(tab) {}

    TVkTab* Tab() const { return static_cast<TVkTab*>(object()); }
    // Null both when the tab object is gone and when the tab belongs to no strip, so one test of
    // the result covers both cases for the callers.
    TVkTabControl* Strip() const { return isValid() ? Tab()->TabControl() : nullptr; }

    bool isValid() const override { return QAccessibleObject::isValid(); }
    QAccessibleInterface* parent() const override {
        return Strip() ? QAccessible::queryAccessibleInterface(Strip()) : nullptr;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text kind) const override {
        if (!isValid())
            return {};
        if (kind == QAccessible::Name)
            return Tab()->Caption();
        if (kind == QAccessible::Description)
            return SplitHint(Tab()->Hint()).StatusTip;
        return {};
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        state.selectable = true;
        state.selected = isValid() && Tab()->Active();
        const TVkTabControl* strip = Strip();
        state.invisible = !strip || !strip->isVisible();
        state.offscreen = !strip || ShownRect().isEmpty();
        return state;
    }

    QRect rect() const override {
        const QRect shown = ShownRect();
        // A non-empty rectangle implies that Strip() is not null, because ShownRect returns an
        // empty one without a strip. Only the corner is mapped; the size stays as it is.
        return shown.isEmpty() ? QRect()
                               : QRect(Strip()->mapToGlobal(shown.topLeft()), shown.size());
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters with two base classes: the void pointer must address the action
        // interface part of the object, which is not where the object itself begins.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& action) override {
        if (action == pressAction() && Strip())
            Strip()->ChangeTab(Tab()->Index()); // as a click would: the host may refuse
    }

private:
    QRect ShownRect() const {
        const TVkTabControl* strip = Strip();
        return strip ? strip->ShownTabRect(Tab()->Index()) : QRect();
    }
};

// Replaces the widget children QAccessibleWidget would report with the tabs, which are plain
// QObjects. Child numbers are tab positions, so they shift when tabs are moved or removed.
class TStripAccessible : public QAccessibleWidget {
public:
    explicit TStripAccessible(TVkTabControl* strip)
        : QAccessibleWidget(strip, QAccessible::PageTabList) {}

    TVkTabControl* Strip() const { return static_cast<TVkTabControl*>(widget()); }

    int childCount() const override { return Strip()->Count(); }
    QAccessibleInterface* child(int index) const override {
        // Items raises EListError outside its range, so a bad index from a client is answered with
        // null here first.
        if (index < 0 || index >= Strip()->Count())
            return nullptr;
        return QAccessible::queryAccessibleInterface(Strip()->Items(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        auto* tab = child ? qobject_cast<TVkTab*>(child->object()) : nullptr;
        return tab && tab->TabControl() == Strip() ? tab->Index() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint point = Strip()->mapFromGlobal(QPoint(x, y));
        // Tabs scrolled out of view have an empty rectangle, which contains no point, so they are
        // never hit.
        for (int index = 0; index < Strip()->Count(); ++index)
            if (Strip()->ShownTabRect(index).contains(point))
                return child(index);
        return nullptr;
    }
};

// Qt asks with the object's class name and then with those of its base classes, so subclasses of
// the strip or the tab are served too. Null lets Qt go on looking.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String("TVkTabControl"))
        if (auto* strip = qobject_cast<TVkTabControl*>(object))
            return new TStripAccessible(strip);
    if (className == QLatin1String("TVkTab"))
        if (auto* tab = qobject_cast<TVkTab*>(object))
            return new TTabAccessible(tab);
    return nullptr;
}

void Send(TVkTab* tab, QAccessible::Event event) {
    // A tab without a strip is passed over in silence, so TabRemoved has an effect only while the
    // tab still has its TabControl.
    if (!QAccessible::isActive() || !tab->TabControl())
        return;
    QAccessibleEvent notice(tab, event);
    QAccessible::updateAccessibility(&notice);
}

} // namespace

namespace TabAccessibility {

void Install() {
    // The static initialiser runs once per process, so repeated calls do not register the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

void TabAdded(TVkTab* tab) {
    Send(tab, QAccessible::ObjectCreated);
}

void TabRemoved(TVkTab* tab) {
    Send(tab, QAccessible::ObjectDestroyed);
}

void SelectionChanged(TVkTab* tab) {
    if (!QAccessible::isActive() || !tab->TabControl())
        return;
    QAccessible::State changed;
    // The event's state names which flags changed, not their new values. It is therefore the same
    // for the tab gaining and the tab losing the selection.
    changed.selected = true;
    QAccessibleStateChangeEvent notice(tab, changed);
    QAccessible::updateAccessibility(&notice);
}

void CaptionChanged(TVkTab* tab) {
    Send(tab, QAccessible::NameChanged);
}

} // namespace TabAccessibility
