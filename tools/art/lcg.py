"""Small fixed-seed random generator so every run of the generator paints the same pixels."""


class Lcg:
    def __init__(self, seed):
        self.state = seed

    def next(self):
        """Next value in [0, 1]."""
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x7FFFFFFF
