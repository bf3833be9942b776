// retrace page, single-file build: the page has nothing beside it, so no worker script to start.
Module.retraceSingleFile = true;
