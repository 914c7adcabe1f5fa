#!/usr/bin/env python3
"""Reads some 200 varied Moodle XML files, well-formed and broken, with two builds
of the converter (the Linux one on expat, the Windows one on XmlLite under Wine)
and says on which files their standard output, standard error or exit status
differ. The Windows program's CR LF line ends are given back as LF, as the program
tests take them.

    python3 xml/compare_converters.py build/release build/windows-release
    python3 xml/compare_converters.py LINUX_PROGRAM WINDOWS_PROGRAM.exe RUN_WINE

--keep DIR writes the files to DIR (and keeps them); --verbose shows each
difference in full; --only TEXT reads only the files whose name holds TEXT;
--mutated N adds N files of a bank broken at random (--seed chooses how).
"""

import argparse
import concurrent.futures
import os
import random
import subprocess
import sys
import tempfile

# --- Building blocks ---------------------------------------------------------

DECLARATION = '<?xml version="1.0" encoding="UTF-8"?>\n'


def question(number, text="Which one?", answers=None, fractions=None, answer_format="html",
             text_format="html", single="true", kind="multichoice"):
    answers = answers or [f"<![CDATA[<p>Answer {c}</p>]]>" for c in "ABCD"]
    fractions = fractions or ["100"] + ["0"] * (len(answers) - 1)
    parts = [f"<!-- question: {number}  -->\n",
             f'  <question type="{kind}">\n',
             f"    <name>\n      <text>Question {number}</text>\n    </name>\n",
             f'    <questiontext format="{text_format}">\n      <text>{text}</text>\n'
             "    </questiontext>\n",
             f"    <single>{single}</single>\n"]
    for answer, fraction in zip(answers, fractions):
        parts.append(f'    <answer fraction="{fraction}" format="{answer_format}">\n'
                     f"      <text>{answer}</text>\n"
                     '      <feedback format="html">\n        <text></text>\n      </feedback>\n'
                     "    </answer>\n")
    parts.append("  </question>\n")
    return "".join(parts)


def category(path="$course$/top/Default"):
    return ('<!-- question: 0  -->\n  <question type="category">\n'
            f"    <category>\n      <text>{path}</text>\n    </category>\n  </question>\n")


def bank(*questions, declaration=DECLARATION):
    body = "".join(questions) if questions else question(1) + question(2)
    return declaration + "<quiz>\n" + body + "</quiz>\n"


def utf8(text):
    return text.encode("utf-8")


def crlf(data):
    return data.replace(b"\n", b"\r\n")


def utf16(text, big=False, mark=True):
    data = text.encode("utf-16-be" if big else "utf-16-le")
    return ((b"\xfe\xff" if big else b"\xff\xfe") if mark else b"") + data


def declared(encoding, quote='"'):
    return f"<?xml version={quote}1.0{quote} encoding={quote}{encoding}{quote}?>\n"


# Latin texts, each with a byte that only its own code page reads this way.
LATIN1_TEXT = "Caf\u00e9 cr\u00e8me, \u00bfqu\u00e9 tal? Gr\u00f6\u00dfe \u00a3"
CP1252_TEXT = "\u201cQuoted\u201d \u2013 \u20ac5 \u2026 \u0153uvre \u2122"
LATIN9_TEXT = "\u20ac10, \u0160koda, \u017dena, \u0152uvre \u0178"


def eight_bit(text, codec, encoding_name):
    return bank(question(1, text=text, answers=[text, "b", "c", "d"]),
                declaration=declared(encoding_name)).encode(codec)


# --- The files ---------------------------------------------------------------


def well_formed():
    q = question
    yield "plain-two-questions", utf8(bank())
    yield "no-declaration", utf8(bank(declaration=""))
    yield "declaration-single-quotes", utf8(bank(declaration=declared("UTF-8", "'")))
    yield "declaration-standalone", utf8(bank(
        declaration='<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'))
    yield "declaration-version-only", utf8(bank(declaration='<?xml version="1.0"?>\n'))
    yield "declaration-version-1.1", utf8(bank(declaration='<?xml version="1.1"?>\n'))
    yield "declaration-tabs", utf8(bank(declaration='<?xml\tversion="1.0"\tencoding="UTF-8"?>\n'))
    yield "declaration-on-three-lines", utf8(bank(
        declaration='<?xml\n  version="1.0"\n  encoding="UTF-8"\n?>\n'))
    yield "declaration-spaces-around-equals", utf8(bank(
        declaration='<?xml version = "1.0" encoding = "utf-8" ?>\n'))
    yield "declaration-then-root-same-line", utf8(bank(declaration='<?xml version="1.0"?>'))
    yield "crlf", crlf(utf8(bank()))
    yield "cr-only", utf8(bank()).replace(b"\n", b"\r")
    yield "utf8-byte-order-mark", b"\xef\xbb\xbf" + utf8(bank())
    yield "utf16-le", utf16(bank(declaration=declared("UTF-16")))
    yield "utf16-be", utf16(bank(declaration=declared("UTF-16")), big=True)
    yield "utf16-le-declares-utf8", utf16(bank())
    yield "utf16-le-no-mark", utf16(bank(declaration=declared("UTF-16")), mark=False)
    yield "utf16-crlf", utf16(bank(declaration=declared("UTF-16")).replace("\n", "\r\n"))
    yield "category-and-questions", utf8(bank(category(), q(1), category("$course$/top/B"), q(2)))
    yield "five-questions", utf8(bank(*(q(i) for i in range(1, 6))))
    yield "entities-in-text", utf8(bank(q(1, text="&lt;p&gt;Tom &amp; Jerry &quot;x&quot; "
                                            "&apos;y&apos;&lt;/p&gt;")))
    yield "character-references", utf8(bank(q(1, text="&#233;&#xE9;&#x20AC;&#8364; &#65;")))
    yield "astral-reference", utf8(bank(q(1, text="smile &#128512; &#x1F600;")))
    yield "astral-literal", utf8(bank(q(1, text="smile \U0001F600 \u00e9\u4e2d")))
    yield "cdata-with-markup", utf8(bank(q(1, text="<![CDATA[<p>a < b && c > d</p>]]>")))
    yield "cdata-split", utf8(bank(q(1, text="<![CDATA[a]]]]><![CDATA[>b]]>")))
    yield "comments-everywhere", utf8(bank(q(1, text="a<!-- inside -->b")).replace(
        "<quiz>", "<!-- before -->\n<quiz><!-- first -->") + "<!-- after -->\n")
    yield "processing-instructions", utf8(bank(q(1, text="a<?php echo 1; ?>b")).replace(
        "<quiz>", "<?xml-stylesheet href=\"s.css\"?>\n<quiz><?moodle skip?>"))
    yield "empty-elements", utf8(bank(q(1, answers=["a", "b", "c", "d"]).replace(
        "<text></text>", "<text/>")))
    yield "single-quoted-attributes", utf8(bank(q(1).replace('"', "'")))
    yield "plain-text-answers", utf8(bank(q(1, answers=["one", "two", "three", "four"],
                                            answer_format="plain_text", text_format="plain_text")))
    yield "markdown-text", utf8(bank(q(1, text="**bold** _it_", text_format="markdown")))
    yield "moodle-auto-format", utf8(bank(q(1, text="line\nnext", text_format="moodle_auto_format")))
    yield "html-with-image", utf8(bank(q(1, text="&lt;p&gt;See &lt;img src=\"@@PLUGINFILE@@/a.png\""
                                            " alt=\"map\"&gt;&lt;/p&gt;")))
    yield "several-right-answers", utf8(bank(q(1, fractions=["50", "50", "0", "0"], single="false")))
    yield "negative-fractions", utf8(bank(q(1, fractions=["100", "-33.333", "-33.333", "0"])))
    yield "three-answers", utf8(bank(q(1, answers=["a", "b", "c"])))
    yield "five-answers", utf8(bank(q(1, answers=["a", "b", "c", "d", "e"])))
    yield "no-right-answer", utf8(bank(q(1, fractions=["0", "0", "0", "0"])))
    yield "true-false", utf8(bank(q(1, answers=["true", "false"], kind="truefalse")))
    yield "short-answer", utf8(bank(q(1, kind="shortanswer"), q(2)))
    yield "empty-answer", utf8(bank(q(1, answers=["a", "", "c", "d"])))
    yield "empty-quiz", utf8(DECLARATION + "<quiz>\n</quiz>\n")
    yield "empty-root-element", utf8(DECLARATION + "<quiz/>")
    yield "not-a-quiz-root", utf8(DECLARATION + "<html><body>Hi</body></html>\n")
    yield "namespaced", utf8(bank(declaration=DECLARATION).replace(
        "<quiz>", '<quiz xmlns:m="urn:x" m:a="1">'))
    yield "long-text", utf8(bank(q(1, text="word " * 20000)))
    yield "whitespace-around-root", utf8("\n\n" + bank(declaration="") + "\n\n  \n")
    yield "nested-120-deep", utf8(DECLARATION + "<quiz>" + "<a>" * 120 + "</a>" * 120 + "</quiz>")
    yield "attribute-whitespace", utf8(bank(q(1).replace('fraction="100"', 'fraction=" 100 "')))
    yield "reference-newline-in-text", utf8(bank(q(1, text="a&#10;b&#13;c")))
    yield "c1-controls-as-references", utf8(bank(q(1, text="x&#133;y&#127;z")))
    yield "ampersand-in-cdata", utf8(bank(q(1, text="<![CDATA[A & B]]>")))
    yield "gt-in-text", utf8(bank(q(1, text="a > b ]] c")))
    yield "tab-reference-plain-text", utf8(bank(q(1, text="a&#9;b", text_format="plain_text")))
    yield "astral-reference-in-attribute", utf8(bank(q(1).replace('format="html"',
                                                                  'format="&#x1F600;"', 1)))
    yield "references-in-attributes", utf8(bank(q(1).replace('fraction="100"',
                                                             'fraction="1&#48;&#x30;"')))
    yield "many-questions", utf8(bank(*(q(i, text=f"Question number {i} &amp; more")
                                        for i in range(1, 1500))))
    yield "long-line", utf8(bank(q(1, text="x" * 200000)).replace("\n", " "))
    yield "comment-with-markup-inside", utf8(bank(q(1, text="a<!-- <b> & </b> -->b")))
    yield "cdata-with-comment-inside", utf8(bank(q(1, text="<![CDATA[<!-- x --> & <?pi?>]]>")))
    yield "attribute-with-gt", utf8(bank(q(1).replace('format="html"', 'format="a>b"', 1)))
    yield "line-ends-in-attribute-values", utf8(bank(question(1).replace(
        "<name>", '<name note="one\ntwo\r\nthree\rfour">'), question(2)))
    yield "utf8-mark-then-blank-line", b"\xef\xbb\xbf\n" + utf8(bank(declaration=""))
    yield "utf8-mark-then-text", b"\xef\xbb\xbfwords" + utf8(bank(declaration=""))
    yield "utf16-be-no-mark", utf16(bank(declaration=declared("UTF-16")), big=True, mark=False)
    yield "single-false-several-right", utf8(bank(q(1, fractions=["50", "50", "-50", "-50"],
                                                    single="false")))


def encodings():
    yield "iso-8859-1", eight_bit(LATIN1_TEXT, "latin-1", "ISO-8859-1")
    yield "iso-8859-1-lowercase", eight_bit(LATIN1_TEXT, "latin-1", "iso-8859-1")
    yield "iso-8859-1-crlf", crlf(eight_bit(LATIN1_TEXT, "latin-1", "ISO-8859-1"))
    yield "latin1-alias", eight_bit(LATIN1_TEXT, "latin-1", "latin1")
    yield "iso_8859-1-alias", eight_bit(LATIN1_TEXT, "latin-1", "ISO_8859-1")
    yield "iso-8859-1-c1-bytes", bank(q1_with("a\x85b\x96c"),
                                      declaration=declared("ISO-8859-1")).encode("latin-1")
    yield "iso-8859-1-with-utf8-bytes", bank(q1_with("Caf\u00c3\u00a9"),
                                             declaration=declared("ISO-8859-1")).encode("latin-1")
    yield "iso-8859-1-control-byte", bank(q1_with("a\x01b"),
                                          declaration=declared("ISO-8859-1")).encode("latin-1")
    yield "iso-8859-1-broken-tag", (declared("ISO-8859-1") + "<quiz>\n<question>\xe9</questio>\n"
                                    "</quiz>\n").encode("latin-1")
    yield "windows-1252", eight_bit(CP1252_TEXT, "cp1252", "windows-1252")
    yield "windows-1252-uppercase", eight_bit(CP1252_TEXT, "cp1252", "WINDOWS-1252")
    yield "cp1252-alias", eight_bit(CP1252_TEXT, "cp1252", "cp1252")
    yield "windows-1252-undefined-bytes", bank(
        q1_with("x"), declaration=declared("windows-1252")).encode("cp1252").replace(
        b">x<", b">\x81\x8d\x8f\x90\x9d<")
    yield "iso-8859-15", eight_bit(LATIN9_TEXT, "iso8859-15", "ISO-8859-15")
    yield "latin-9-alias", eight_bit(LATIN9_TEXT, "iso8859-15", "Latin-9")
    yield "us-ascii", eight_bit("plain ASCII only", "ascii", "US-ASCII")
    yield "us-ascii-lowercase", eight_bit("plain ASCII only", "ascii", "us-ascii")
    yield "ascii-alias", eight_bit("plain ASCII only", "ascii", "ASCII")
    yield "us-ascii-with-latin1-byte", eight_bit(LATIN1_TEXT, "latin-1", "US-ASCII")
    yield "us-ascii-with-utf8-bytes", eight_bit(LATIN1_TEXT, "utf-8", "US-ASCII")
    yield "utf-8-lowercase", utf8(bank(q1_with(LATIN1_TEXT), declaration=declared("utf-8")))
    yield "utf8-without-dash", utf8(bank(declaration=declared("UTF8")))
    yield "declares-utf16-but-8-bit", utf8(bank(declaration=declared("UTF-16")))
    yield "declares-utf-16le-but-8-bit", utf8(bank(declaration=declared("UTF-16LE")))
    yield "unknown-encoding", utf8(bank(declaration=declared("x-examora-unknown")))
    yield "shift-jis", bank(q1_with("\u65e5\u672c"), declaration=declared("Shift_JIS")).encode(
        "shift_jis")
    yield "windows-1251", bank(q1_with("\u041f\u0440\u0438"),
                               declaration=declared("windows-1251")).encode("cp1251")
    yield "latin1-declared-utf8", bank(q1_with(LATIN1_TEXT)).encode("latin-1")
    yield "latin1-undeclared", bank(q1_with(LATIN1_TEXT), declaration="").encode("latin-1")
    yield "utf8-mark-declares-latin1", b"\xef\xbb\xbf" + utf8(bank(q1_with(LATIN1_TEXT),
                                                                   declaration=declared("ISO-8859-1")))
    yield "utf16-mark-declares-latin1", utf16(bank(q1_with(LATIN1_TEXT),
                                                   declaration=declared("ISO-8859-1")))
    yield "iso-8859-1-declaration-on-two-lines", ('<?xml version="1.0"\n encoding="ISO-8859-1"?>\n'
                                                  + bank(q1_with(LATIN1_TEXT), declaration="")
                                                  ).encode("latin-1")


def q1_with(text):
    return question(1, text=text, answers=[text, "b", "c", "d"])


def no_root():
    yield "empty-file", b""
    yield "only-whitespace", b"  \n\t\n"
    yield "only-declaration", b'<?xml version="1.0" encoding="UTF-8"?>'
    yield "only-declaration-newline", b'<?xml version="1.0" encoding="UTF-8"?>\n'
    yield "only-declaration-blank-lines", b'<?xml version="1.0"?>\n\n\n'
    yield "only-declaration-crlf", b'<?xml version="1.0"?>\r\n'
    yield "declaration-and-comment", b'<?xml version="1.0"?>\n<!-- nothing here -->\n'
    yield "only-comment", b"<!-- a comment -->"
    yield "only-processing-instruction", b"<?moodle x?>\n"
    yield "only-utf8-mark", b"\xef\xbb\xbf"
    yield "only-utf16-mark", b"\xff\xfe"
    yield "utf16-only-declaration", utf16('<?xml version="1.0" encoding="UTF-16"?>')
    yield "only-text", b"just some words\n"
    yield "only-cdata", b"<![CDATA[x]]>\n"
    yield "iso-8859-1-only-declaration", b'<?xml version="1.0" encoding="ISO-8859-1"?>\n'


def bad_declarations():
    rest = bank(declaration="")
    for name, declaration in [
        ("version-2.0", '<?xml version="2.0"?>\n'),
        ("version-1", '<?xml version="1"?>\n'),
        ("version-empty", '<?xml version=""?>\n'),
        ("version-letters", '<?xml version="one"?>\n'),
        ("version-1.0.1", '<?xml version="1.0.1"?>\n'),
        ("version-with-space", '<?xml version="1 0"?>\n'),
        ("no-version", '<?xml encoding="UTF-8"?>\n'),
        ("no-version-next-line", '<?xml\nencoding="UTF-8"?>\n'),
        ("encoding-before-version", '<?xml encoding="UTF-8" version="1.0"?>\n'),
        ("bare-declaration", "<?xml?>\n"),
        ("empty-declaration-lines", "<?xml\n\n?>\n"),
        ("unknown-pseudo-attribute", '<?xml version="1.0" foo="bar"?>\n'),
        ("unknown-pseudo-attribute-line-3", '<?xml\nversion="1.0"\nfoo="bar"?>\n'),
        ("no-space-between", '<?xml version="1.0"encoding="UTF-8"?>\n'),
        ("unquoted-version", "<?xml version=1.0?>\n"),
        ("mismatched-quotes", "<?xml version=\"1.0'?>\n"),
        ("encoding-empty", '<?xml version="1.0" encoding=""?>\n'),
        ("encoding-starts-with-digit", '<?xml version="1.0" encoding="1abc"?>\n'),
        ("encoding-value-next-line", '<?xml version="1.0"\nencoding=\n"1bad"?>\n'),
        ("standalone-maybe", '<?xml version="1.0" standalone="maybe"?>\n'),
        ("standalone-before-encoding", '<?xml version="1.0" standalone="yes" encoding="UTF-8"?>\n'),
        ("encoding-twice", '<?xml version="1.0" encoding="UTF-8" encoding="UTF-8"?>\n'),
        ("unknown-encoding-and-bad-standalone", '<?xml version="1.0" encoding="x-unk" '
                                                'standalone="maybe"?>\n'),
        ("unknown-encoding-line-3", '<?xml\nversion="1.0"\nencoding="x-unknown"\n?>\n'),
        ("uppercase-xml", '<?XML version="1.0"?>\n'),
        ("no-space-after-xml", '<?xmlversion="1.0"?>\n'),
        ("space-before-declaration", ' <?xml version="1.0"?>\n'),
        ("line-before-declaration", '\n<?xml version="1.0"?>\n'),
        ("two-declarations", '<?xml version="1.0"?>\n<?xml version="1.0"?>\n'),
        ("two-declarations-one-line", '<?xml version="1.0"?><?xml version="1.0"?>\n'),
        ("comment-before-declaration", '<!-- c -->\n<?xml version="1.0"?>\n'),
        ("question-mark-then-newline", '<?xml version="1.0"?\n>\n'),
        ("control-character-in-declaration", '<?xml version="1.0"\x01?>\n'),
        ("cr-only-lines-bad-encoding", '<?xml version="1.0"\rencoding="1x"?>\r'),
    ]:
        yield "declaration-" + name, utf8(declaration + rest)
    for cut in ['<?xml version="1.0" enc', '<?xml version="1.0"?', "<?xml", "<?xml ",
                '<?xml\nversion="1.0"\n', '<?xml version="1.0" encoding="UTF-8"']:
        yield f"declaration-cut-{len(cut)}-{cut.count(chr(10))}", utf8(cut)


def misplaced():
    yield "declaration-inside-root", utf8(bank(question(1, text='a<?xml version="1.0"?>b')))
    yield "uppercase-xml-pi-inside", utf8(bank(question(1, text="a<?XmL x?>b")))
    yield "xml-pi-after-root", utf8(bank() + '<?xml version="1.0"?>')
    yield "uppercase-xml-pi-after-declaration", utf8(DECLARATION + '<?XML version="1.0"?>\n'
                                                     + bank(declaration=""))
    yield "pi-without-space", utf8(bank(question(1, text="a<?pi?>b")))
    yield "pi-target-then-junk", utf8(bank(question(1, text="a<?pi=1?>b")))
    yield "pi-unterminated", utf8(DECLARATION + "<quiz>\n<?pi never ends\n</quiz>\n")


def doctypes():
    yield "doctype-internal-subset", utf8(DECLARATION + "<!DOCTYPE quiz [\n<!ENTITY e \"x\">\n]>\n"
                                          + bank(declaration=""))
    yield "doctype-system", utf8(DECLARATION + '<!DOCTYPE quiz SYSTEM "quiz.dtd">\n'
                                 + bank(declaration=""))
    yield "doctype-public", utf8('<!DOCTYPE quiz PUBLIC "-//X//Y//EN" "q.dtd"><quiz/>')
    yield "doctype-after-root", utf8(bank() + "<!DOCTYPE quiz>\n")
    yield "doctype-inside-root", utf8(bank(question(1, text="<!DOCTYPE x>")))
    yield "doctype-cut", utf8(DECLARATION + "<!DOCTYPE quiz [\n<!ENTITY")
    yield "doctype-lowercase", utf8(DECLARATION + "<!doctype quiz>\n" + bank(declaration=""))


def broken_markup():
    q = question
    yield "mismatched-end-tag", utf8(bank(q(1).replace("</name>", "</nam>")))
    yield "unclosed-question", utf8(bank(q(1).replace("  </question>\n", "")))
    yield "extra-end-tag", utf8(bank(q(1) + "</question>\n"))
    yield "two-roots", utf8(bank() + "<quiz></quiz>\n")
    yield "text-after-root", utf8(bank() + "trailing words\n")
    yield "text-before-root", utf8("words\n" + bank(declaration=""))
    yield "end-tag-first", utf8("</quiz>\n")
    yield "crossed-elements", utf8(bank(q(1, text="<b><i>x</b></i>")))
    yield "undefined-entity", utf8(bank(q(1, text="caf&eacute;")))
    yield "nbsp-entity", utf8(bank(q(1, text="a&nbsp;b")))
    yield "bare-ampersand", utf8(bank(q(1, text="Tom & Jerry")))
    yield "ampersand-unterminated", utf8(bank(q(1, text="a &amp b")))
    yield "reference-to-nul", utf8(bank(q(1, text="a&#0;b")))
    yield "reference-to-surrogate", utf8(bank(q(1, text="a&#xD800;b")))
    yield "reference-past-unicode", utf8(bank(q(1, text="a&#x110000;b")))
    yield "reference-to-fffe", utf8(bank(q(1, text="a&#xFFFE;b")))
    yield "reference-to-control", utf8(bank(q(1, text="a&#1;b")))
    yield "empty-reference", utf8(bank(q(1, text="a&#;b")))
    yield "empty-hex-reference", utf8(bank(q(1, text="a&#x;b")))
    yield "reference-in-attribute-undefined", utf8(bank(q(1).replace('fraction="100"',
                                                                     'fraction="&pct;"')))
    yield "lt-in-attribute", utf8(bank(q(1).replace('fraction="100"', 'fraction="1<0"')))
    yield "lt-in-text", utf8(bank(q(1, text="a < b")))
    yield "cdata-unterminated", utf8(DECLARATION + "<quiz>\n<question><text><![CDATA[abc\n</quiz>\n")
    yield "cdata-end-in-text", utf8(bank(q(1, text="a ]]> b")))
    yield "cdata-outside-root", utf8(bank() + "<![CDATA[x]]>\n")
    yield "comment-double-dash", utf8(bank(q(1, text="a<!-- x -- y -->b")))
    yield "comment-triple-dash-end", utf8(bank(q(1, text="a<!-- x --->b")))
    yield "comment-unterminated", utf8(DECLARATION + "<quiz>\n<!-- never ends\n</quiz>\n")
    yield "duplicate-attribute", utf8(bank(q(1).replace('fraction="100"', 'fraction="100" fraction="0"')))
    yield "unquoted-attribute", utf8(bank(q(1).replace('fraction="100"', "fraction=100")))
    yield "attribute-without-value", utf8(bank(q(1).replace('fraction="100"', "fraction")))
    yield "attributes-without-space", utf8(bank(q(1).replace('fraction="100" format', 'fraction="100"format')))
    yield "attribute-on-end-tag", utf8(bank(q(1).replace("</name>", '</name a="1">')))
    yield "name-starts-with-digit", utf8(bank(q(1, text="<1x>y</1x>")))
    yield "empty-tag", utf8(bank(q(1, text="<>x")))
    yield "space-after-lt", utf8(bank(q(1, text="< b>x</b>")))
    yield "empty-end-tag", utf8(bank(q(1, text="<b>x</>")))
    yield "undeclared-prefix", utf8(bank(q(1, text="<m:b>x</m:b>")))
    yield "nested-300-deep", utf8(DECLARATION + "<quiz>\n" + "<a>\n" * 300 + "</a>" * 300 + "</quiz>")
    yield "bad-tag-after-megabyte", utf8(bank(*(q(i) for i in range(1, 400)))).replace(
        b"</quiz>", b"<broken</quiz>")


def bad_bytes():
    q = question
    good = utf8(bank(q(1, text="MARK"), q(2)))
    for name, bytes_ in [("invalid-utf8-in-text", b"caf\xe9"),
                         ("utf8-cut-short", b"\xc3("),
                         ("overlong-utf8", b"\xc0\xaf"),
                         ("utf8-surrogate", b"\xed\xa0\x80"),
                         ("byte-ff", b"\xff"),
                         ("nul-byte", b"a\x00b"),
                         ("control-byte", b"a\x01b"),
                         ("escape-byte", b"a\x1bb"),
                         ("char-fffe", "a\ufffeb".encode("utf-8", "surrogatepass")),
                         ("delete-byte", b"a\x7fb")]:
        yield name, good.replace(b"MARK", bytes_)
    yield "invalid-utf8-in-attribute", good.replace(b'fraction="100"', b'fraction="1\xe90"')
    yield "invalid-utf8-in-comment", good.replace(b"question: 2 ", b"question: \xe9 ")
    yield "invalid-utf8-in-cdata", good.replace(b"Answer B", b"Answer \xe9")
    yield "invalid-utf8-in-name", good.replace(b"<single>", b"<sin\xe9gle>").replace(
        b"</single>", b"</sin\xe9gle>")
    yield "control-in-attribute", good.replace(b'fraction="100"', b'fraction="1\x020"')
    yield "control-in-comment", good.replace(b"question: 2 ", b"question: \x02 ")
    yield "control-in-cdata", good.replace(b"Answer B", b"Answer \x02")
    yield "invalid-utf8-on-last-line", good + b"\xe9"
    yield "invalid-utf8-before-root", b"\xe9\n" + utf8(bank(declaration=""))
    yield "utf16-odd-length", utf16(bank(declaration=declared("UTF-16"))) + b"<"
    yield "utf16-half-surrogate", utf16(bank(q(1, text="MARK"), declaration=declared("UTF-16"))
                                        ).replace("MARK".encode("utf-16-le"), b"\x00\xd8x\x00")
    yield "utf16-be-cut-mid-unit", utf16(bank(declaration=declared("UTF-16")), big=True)[:301]


def truncations(rng):
    document = utf8(bank(category(), question(1, text="<![CDATA[<p>Cut &amp; dried</p>]]>"),
                         question(2, text="x &lt; y &#233;")))
    places = sorted(rng.sample(range(1, len(document) - 1), 24))
    for at in places:
        yield f"cut-at-{at:04d}", document[:at]
    markers = [b"<!-- question: 1", b"<![CDATA[<p>Cut", b'fraction="1', b"&lt;", b"&#23",
               b"</quiz", b"<quiz>\n", b"?>\n"]
    for marker in markers:
        at = document.find(marker) + len(marker) - 1
        label = "".join(c for c in marker.decode() if c.isalnum()) or "end"
        yield f"cut-inside-{label}-{at}", document[:at]
    yield "cut-crlf", crlf(document)[:len(document) // 2]
    yield "cut-utf16", utf16(document.decode())[:len(document)]
    yield "cut-iso-8859-1", eight_bit(LATIN1_TEXT, "latin-1", "ISO-8859-1")[:200]
    yield "cut-in-utf8-sequence", utf8(bank(q1_with("\u20ac\u20ac\u20ac")))[:-3].split(
        b"\xe2\x82\xac\xe2")[0] + b"\xe2\x82"


MUTATION_BYTES = [b"<", b">", b"&", b'"', b"'", b"/", b"=", b"<!--", b"-->", b"]]>", b"<![CDATA[",
                  b"</", b"?>", b"<?", b"&amp", b"&#", b";", b"\n", b" ", b"\x00", b"\xe9", b"\xff"]


def mutations(rng, count):
    """A bank broken at random: bytes cut out, markup put in, lines doubled or swapped."""
    questions = (category(), question(1, text="<![CDATA[<p>One &amp; two</p>]]>"),
                 question(2, text="x &lt; y &#233; " + LATIN1_TEXT, answer_format="plain_text"))
    documents = [utf8(bank(*questions)),
                 bank(*questions, declaration=declared("ISO-8859-1")).encode("latin-1"),
                 crlf(utf8(bank(*questions, declaration='<?xml version="1.0"\n  encoding="UTF-8"?>\n')))]
    for i in range(count):
        data = bytearray(documents[i % len(documents)])
        for _ in range(rng.choice([1, 1, 1, 2, 3])):
            at = rng.randrange(len(data))
            kind = rng.randrange(4)
            if kind == 0:
                del data[at:at + rng.randint(1, 12)]
            elif kind == 1:
                data[at:at] = rng.choice(MUTATION_BYTES)
            elif kind == 2:
                data[at:at + 1] = rng.choice(MUTATION_BYTES)
            else:
                lines = bytes(data).split(b"\n")
                k = rng.randrange(len(lines))
                lines.insert(rng.randrange(len(lines)), lines[k])
                data = bytearray(b"\n".join(lines))
        if i % 4 == 3:  # the same breaks in UTF-16
            data = utf16(bytes(data).decode("utf-8", "replace"), big=i % 8 == 7)
        yield f"mutated-{i:02d}", bytes(data)


def all_files(seed, mutated=0):
    rng = random.Random(seed)
    files = []
    for group in (well_formed(), encodings(), no_root(), bad_declarations(), misplaced(),
                  doctypes(), broken_markup(), bad_bytes(), truncations(rng),
                  mutations(rng, mutated)):
        files.extend(group)
    names = [name for name, _ in files]
    assert len(names) == len(set(names)), "two files share a name"
    return [(f"{i + 1:03d}-{name}.xml", data) for i, (name, data) in enumerate(files)]


# --- Running both --------------------------------------------------------------


def run(command, folder):
    try:
        done = subprocess.run(command, cwd=folder, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=60)
        return done.stdout, done.stderr, done.returncode
    except subprocess.TimeoutExpired:
        return b"", b"(timed out)", "timeout"


def compare(linux, windows, wine, root, name, data):
    folder = os.path.join(root, name[:-4])
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
    arguments = ["--from", "moodle-xml", name]
    theirs = run([linux] + arguments, folder)
    ours = run([wine, windows] + arguments, folder)
    ours = (ours[0].replace(b"\r\n", b"\n"), ours[1].replace(b"\r\n", b"\n"), ours[2])
    return name, theirs, ours


def programs(arguments):
    if len(arguments.programs) == 2:
        linux_build, windows_build = arguments.programs
        return (os.path.join(linux_build, "examora-quiz-convert"),
                os.path.join(windows_build, "examora-quiz-convert.exe"),
                os.path.join(windows_build, "wine", "run-wine"))
    if len(arguments.programs) == 3:
        return tuple(arguments.programs)
    sys.exit("give two build folders, or the Linux program, the Windows program and run-wine")


def show(label, linux, windows):
    if linux == windows:
        return ""
    return f"  {label}:\n    linux:   {linux!r}\n    windows: {windows!r}\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("programs", nargs="+")
    parser.add_argument("--keep")
    parser.add_argument("--seed", type=int, default=40)
    parser.add_argument("--only", default="")
    parser.add_argument("--verbose", action="store_true")
    parser.add_argument("--mutated", type=int, default=0,
                        help="this many more files: a bank broken at random")
    arguments = parser.parse_args()
    linux, windows, wine = (os.path.abspath(p) for p in programs(arguments))
    files = [(n, d) for n, d in all_files(arguments.seed, arguments.mutated) if arguments.only in n]
    root = arguments.keep or tempfile.mkdtemp(prefix="xml-compare-")
    os.makedirs(root, exist_ok=True)
    subprocess.run([wine, "--start"], check=False)
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        results = list(pool.map(lambda f: compare(linux, windows, wine, root, *f), files))
    # Wine under load now and then loses a program's output: a file read differently
    # is read again, alone, before it counts.
    for i, (name, theirs, ours) in enumerate(results):
        if theirs != ours:
            results[i] = compare(linux, windows, wine, root, name, dict(files)[name])
    differing = 0
    for name, theirs, ours in results:
        if theirs == ours:
            continue
        differing += 1
        if arguments.verbose:
            print(name + "\n" + show("stdout", theirs[0], ours[0]) + show("stderr", theirs[1], ours[1])
                  + show("status", theirs[2], ours[2]), end="")
        else:
            what = [label for label, i in (("stdout", 0), ("stderr", 1), ("status", 2))
                    if theirs[i] != ours[i]]
            print(f"{name}: {', '.join(what)} differ (status {theirs[2]} / {ours[2]})")
    print(f"{differing} of {len(results)} files read differently")
    if not arguments.keep:
        subprocess.run(["rm", "-rf", root], check=False)
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
