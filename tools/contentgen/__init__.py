"""Building blocks of the content tool (tools/make_content.py): deterministic
randomness, pictures, glyphs, sound synthesis and the file writers."""
