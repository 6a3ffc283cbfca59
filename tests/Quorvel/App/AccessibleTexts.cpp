#include "tests/Quorvel/App/AccessibleTexts.hpp"

#include <atspi/atspi.h>

#include <cctype>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "Foundation/Json.hpp"
#include "tests/support/FileProbes.hpp"

namespace quorvel::test {
namespace {

constexpr int deepestLevel = 60;
constexpr std::size_t mostElements = 20000;

// Owns a reference to a GObject.
template <class T> class Ref {
public:
    explicit Ref(T* adopted = nullptr)
        : object_(adopted)
    {
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref()
    {
        if (object_)
            g_object_unref(object_);
    }
    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_;
};

// A text libatspi hands over, or nothing when the call failed.
std::string taken(gchar* text, GError* error)
{
    g_clear_error(&error);
    if (!text)
        return {};
    std::string copy(text);
    g_free(text);
    return copy;
}

bool hasState(AtspiAccessible* element, AtspiStateType state)
{
    Ref<AtspiStateSet> states(atspi_accessible_get_state_set(element));
    return states && atspi_state_set_contains(states.get(), state);
}

QRect frameOf(AtspiAccessible* element)
{
    Ref<AtspiComponent> component(atspi_accessible_get_component_iface(element));
    if (!component)
        return {};
    GError* error = nullptr;
    AtspiRect* rect = atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, &error);
    g_clear_error(&error);
    if (!rect)
        return {};
    const QRect frame(rect->x, rect->y, rect->width, rect->height);
    g_free(rect);
    return frame;
}

// Visits the showing elements under `element`, depth first, until `visit` answers false; whether
// it went on to the end.
using Visit = std::function<bool(AtspiAccessible*, AccessibleElement)>;

bool walk(AtspiAccessible* element, int pid, int level, std::size_t& count, const Visit& visit)
{
    if (level > deepestLevel || count >= mostElements)
        return true;
    if (level > 0 && !hasState(element, ATSPI_STATE_SHOWING))
        return true; // nor is anything inside it
    if (level > 0) {
        const auto read = [element](gchar* (*getter)(AtspiAccessible*, GError**)) {
            GError* error = nullptr;
            gchar* text = getter(element, &error);
            return taken(text, error);
        };
        AccessibleElement shown;
        shown.pid = pid;
        shown.role = read(&atspi_accessible_get_role_name);
        shown.name = read(&atspi_accessible_get_name);
        shown.description = read(&atspi_accessible_get_description);
        shown.isEditable = hasState(element, ATSPI_STATE_EDITABLE);
        if (Ref<AtspiText> text(atspi_accessible_get_text_iface(element)); text) {
            GError* error = nullptr;
            gchar* contents = atspi_text_get_text(text.get(), 0, -1, &error);
            (shown.isEditable ? shown.typed : shown.text) = taken(contents, error);
            error = nullptr;
            shown.caret = atspi_text_get_caret_offset(text.get(), &error);
            g_clear_error(&error);
            if (atspi_text_get_n_selections(text.get(), &error) > 0) {
                AtspiRange* range = atspi_text_get_selection(text.get(), 0, &error);
                if (range && range->end_offset > range->start_offset) {
                    GError* reading = nullptr;
                    shown.selected
                        = taken(atspi_text_get_text(text.get(), range->start_offset, range->end_offset, &reading), reading);
                }
                g_free(range);
            }
            g_clear_error(&error);
        }
        shown.isSelected = hasState(element, ATSPI_STATE_SELECTED) || hasState(element, ATSPI_STATE_CHECKED);
        shown.isFocused = hasState(element, ATSPI_STATE_FOCUSED);
        shown.frame = frameOf(element);
        ++count;
        if (!visit(element, std::move(shown)))
            return false;
    }
    GError* error = nullptr;
    const int children = atspi_accessible_get_child_count(element, &error);
    g_clear_error(&error);
    for (int index = 0; index < children; ++index) {
        error = nullptr;
        Ref<AtspiAccessible> child(atspi_accessible_get_child_at_index(element, index, &error));
        g_clear_error(&error);
        if (child && !walk(child.get(), pid, level + 1, count, visit))
            return false;
    }
    return true;
}

// Connects to the accessibility bus, once for the process.
void startAtspi()
{
    static const bool started = [] {
        if (atspi_init() > 1)
            throw std::runtime_error("the accessibility bus could not be reached");
        return true;
    }();
    static_cast<void>(started);
}

int processOf(AtspiAccessible* element)
{
    GError* error = nullptr;
    Ref<AtspiAccessible> application(atspi_accessible_get_application(element, &error));
    g_clear_error(&error);
    if (!application)
        return 0;
    const int pid = static_cast<int>(atspi_accessible_get_process_id(application.get(), &error));
    g_clear_error(&error);
    return pid;
}

// Visits the showing elements of the windows of these processes, read afresh, until `visit`
// answers false.
void walkShowing(const std::set<int>& pids, const Visit& visit)
{
    startAtspi();
    Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop)
        return;
    GError* error = nullptr;
    const int applications = atspi_accessible_get_child_count(desktop.get(), &error);
    g_clear_error(&error);
    std::size_t count = 0;
    for (int index = 0; index < applications; ++index) {
        error = nullptr;
        Ref<AtspiAccessible> application(atspi_accessible_get_child_at_index(desktop.get(), index, &error));
        g_clear_error(&error);
        if (!application)
            continue;
        error = nullptr;
        const int pid = static_cast<int>(atspi_accessible_get_process_id(application.get(), &error));
        g_clear_error(&error);
        if (!pids.contains(pid))
            continue;
        // What was read before is read again: the texts may have changed since.
        atspi_accessible_clear_cache(application.get());
        if (!walk(application.get(), pid, 0, count, visit))
            return;
    }
}

// The placeholders of a table text: "%@", "%lld", "%ld", "%d", each maybe with a position ("%2$@").
std::vector<std::string> literalsOf(std::string_view format)
{
    std::vector<std::string> literals(1);
    for (std::size_t position = 0; position < format.size();) {
        if (format[position] != '%') {
            literals.back() += format[position++];
            continue;
        }
        std::size_t cursor = position + 1;
        if (format.substr(cursor, 1) == "%") {
            literals.back() += '%';
            position = cursor + 1;
            continue;
        }
        while (cursor < format.size()
            && (std::isdigit(static_cast<unsigned char>(format[cursor])) || format[cursor] == '$'))
            ++cursor;
        std::size_t length = 0;
        for (const std::string_view conversion : { "@", "lld", "ld", "d" }) {
            if (format.substr(cursor, conversion.size()) == conversion) {
                length = conversion.size();
                break;
            }
        }
        if (length == 0) {
            literals.back() += '%';
            ++position;
            continue;
        }
        literals.emplace_back();
        position = cursor + length;
    }
    return literals;
}

// Letters of a language in the pieces: a text with fewer says nothing of its language.
std::size_t letters(const std::vector<std::string>& literals)
{
    std::size_t count = 0;
    for (const auto& literal : literals) {
        for (const unsigned char byte : literal)
            count += std::isalpha(byte) || byte >= 0xC0; // a Latin letter or the lead byte of a wider one
    }
    return count;
}

std::set<std::string> tableTexts(const std::filesystem::path& path)
{
    std::set<std::string> texts;
    const Json table = parseJson(contentsOf(path.string()));
    for (const auto& [key, value] : table.items()) {
        if (value.is_string())
            texts.insert(value.get<std::string>());
        else if (value.is_object())
            for (const auto& [category, form] : value.items())
                texts.insert(form.get<std::string>());
    }
    return texts;
}

} // namespace

std::vector<std::string> AccessibleElement::lines() const
{
    std::vector<std::string> shown;
    for (const std::string* text : { &name, &description, &this->text }) {
        std::istringstream lines(*text);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                shown.push_back(line);
    }
    return shown;
}

std::vector<AccessibleElement> showingElements(const std::set<int>& pids)
{
    std::vector<AccessibleElement> found;
    walkShowing(pids, [&](AtspiAccessible*, AccessibleElement element) {
        found.push_back(std::move(element));
        return true;
    });
    return found;
}

bool doAction(const std::set<int>& pids, const std::function<bool(const AccessibleElement&)>& which,
    std::string_view action)
{
    bool done = false;
    walkShowing(pids, [&](AtspiAccessible* element, AccessibleElement shown) {
        if (!which(shown))
            return true;
        Ref<AtspiAction> actions(atspi_accessible_get_action_iface(element));
        GError* error = nullptr;
        const int count = actions ? atspi_action_get_n_actions(actions.get(), &error) : 0;
        g_clear_error(&error);
        for (int index = 0; index < count && !done; ++index) {
            error = nullptr;
            if (taken(atspi_action_get_action_name(actions.get(), index, &error), error) != action)
                continue;
            error = nullptr;
            done = atspi_action_do_action(actions.get(), index, &error);
            g_clear_error(&error);
        }
        return false; // the first element picked is the one
    });
    return done;
}

struct FocusFollower::Listening {
    AtspiEventListener* listener = nullptr;
    AtspiAccessible* focused = nullptr; // owned
    std::vector<std::pair<int, std::string>> namesTaken; // their processes and names, since last asked for

    static void focusChanged(AtspiEvent* event, void* data)
    {
        auto& listening = *static_cast<Listening*>(data);
        if (event->detail1 == 1 && event->source) {
            if (listening.focused)
                g_object_unref(listening.focused);
            listening.focused = static_cast<AtspiAccessible*>(g_object_ref(event->source));
            GError* error = nullptr;
            gchar* name = atspi_accessible_get_name(event->source, &error);
            listening.namesTaken.emplace_back(processOf(event->source), taken(name, error));
        }
        g_boxed_free(ATSPI_TYPE_EVENT, event);
    }
};

FocusFollower::FocusFollower()
    : listening_(std::make_unique<Listening>())
{
    startAtspi();
    listening_->listener = atspi_event_listener_new(&Listening::focusChanged, listening_.get(), nullptr);
    GError* error = nullptr;
    const bool registered
        = atspi_event_listener_register(listening_->listener, "object:state-changed:focused", &error);
    const std::string why = error ? error->message : "";
    g_clear_error(&error);
    if (!registered)
        throw std::runtime_error("focus changes could not be followed on the accessibility bus: " + why);
}

FocusFollower::~FocusFollower()
{
    GError* error = nullptr;
    atspi_event_listener_deregister(listening_->listener, "object:state-changed:focused", &error);
    g_clear_error(&error);
    g_object_unref(listening_->listener);
    if (listening_->focused)
        g_object_unref(listening_->focused);
}

std::vector<AccessibleElement> FocusFollower::focusedSiblings(const std::set<int>& pids)
{
    // The bus's events come through the default main context.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::vector<AccessibleElement> found;
    if (!listening_->focused)
        return found;
    const int pid = processOf(listening_->focused);
    if (!pids.contains(pid))
        return found;
    GError* error = nullptr;
    Ref<AtspiAccessible> parent(atspi_accessible_get_parent(listening_->focused, &error));
    g_clear_error(&error);
    if (!parent)
        return found;
    atspi_accessible_clear_cache(parent.get());
    std::size_t count = 0;
    walk(parent.get(), pid, 0, count, [&](AtspiAccessible*, AccessibleElement element) {
        found.push_back(std::move(element));
        return true;
    });
    return found;
}

std::vector<std::string> FocusFollower::namesTaken(const std::set<int>& pids)
{
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::vector<std::string> names;
    for (auto& [pid, name] : std::exchange(listening_->namesTaken, {}))
        if (pids.contains(pid))
            names.push_back(std::move(name));
    return names;
}

TableTexts::TableTexts(const std::filesystem::path& table, const std::filesystem::path& otherTable)
{
    const auto others = tableTexts(otherTable);
    for (const auto& text : tableTexts(table)) {
        if (others.contains(text))
            continue;
        auto literals = literalsOf(text);
        if (letters(literals) < 3)
            continue;
        if (literals.size() == 1)
            plain_.insert(std::move(literals.front()));
        else
            patterns_.push_back({ std::move(literals) });
    }
}

bool TableTexts::holds(std::string_view shown) const
{
    if (plain_.contains(shown))
        return true;
    for (const auto& pattern : patterns_) {
        const auto& literals = pattern.literals;
        if (!shown.starts_with(literals.front()) || !shown.ends_with(literals.back()))
            continue;
        // Each placeholder stands for at least one character; the pieces between come in order.
        std::size_t position = literals.front().size();
        bool matches = true;
        for (std::size_t index = 1; index + 1 < literals.size() && matches; ++index) {
            const auto found = shown.find(literals[index], position + 1);
            matches = found != std::string_view::npos;
            position = matches ? found + literals[index].size() : position;
        }
        if (matches && shown.size() >= position + 1 + literals.back().size())
            return true;
    }
    return false;
}

} // namespace quorvel::test
