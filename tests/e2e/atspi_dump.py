# Prints the accessibility tree of one application as AT-SPI shows it, one object a line:
# indentation, role, [name], "selected" for selected objects and, for a dialog, its description
# in braces (its line breaks as blanks). Waits until the application
# shows a line ending with the expected text (say "page tab [a.txt] selected"). A third argument,
# roles separated by commas (say "menu bar,tool bar"), leaves out what objects of those roles
# hold: a walk of a busy application then asks it less.
import sys
import time

import pyatspi


def find_application(name):
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.name == name:
            return application
    return None


def lines(node, skipped, depth=0):
    state = node.getState()
    selected = " selected" if state.contains(pyatspi.STATE_SELECTED) else ""
    description = node.description.replace("\n", " ")
    dialog = node.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT)
    described = f" {{{description}}}" if description and dialog else ""
    role = node.getRoleName()
    yield f"{'  ' * depth}{role} [{node.name}]{selected}{described}"
    if role in skipped:
        return
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from lines(child, skipped, depth + 1)


def main():
    application_name, expected = sys.argv[1], sys.argv[2]
    skipped = set(sys.argv[3].split(",")) if len(sys.argv) > 3 else set()
    dump = []
    for _ in range(100):
        application = find_application(application_name)
        if application is not None:
            dump = list(lines(application, skipped))
            if any(line.endswith(expected) for line in dump):
                break
        time.sleep(0.1)
    print("\n".join(dump))


main()
