"""The exception a design that cannot be built raises."""


class DesignError(ValueError):
    """A design that cannot be read, or that fails its checks.

    ``messages`` holds one line per failed check, each as the report tool
    prints it after its name: the file (or ``built-in design``, or the
    ``source`` a dict was given), a colon, and what is wrong, naming the key
    of the figure at fault where the cause is known. ``str(error)`` is those
    lines joined by newlines.
    """

    def __init__(self, messages):
        if isinstance(messages, str):
            messages = [messages]
        self.messages = list(messages)
        super().__init__("\n".join(self.messages))
