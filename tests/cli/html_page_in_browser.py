#!/usr/bin/env python3
"""The fleet page as a browser reads it.

Usage: html_page_in_browser.py HARROWMERE_CLI EXAMPLES_DIR

Runs the console program over the examples and hostile exports as --format html and as
--format csv, loads the page in headless Chromium and checks the DOM it dumps: one row per input,
the counts of the charts and tiles equal to the CSV's, no markup from a value became an element,
no script ran (the title a payload would change is as written), the style sheet is the one the
Content-Security-Policy allows, and nothing is asked of any other file or host.
"""

import base64
import collections
import csv
import hashlib
import html.parser
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium_devtools  # noqa: E402

# What a payload would set the title to, were it run.
PWNED = "pwned"

VOID_ELEMENTS = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta",
                 "source", "track", "wbr"}


class Element:
    def __init__(self, tag, attrs, parent):
        self.tag = tag
        self.attrs = dict(attrs)
        self.parent = parent
        self.children = []
        self.text_parts = []

    def text(self):
        return "".join(part if isinstance(part, str) else part.text()
                       for part in self.text_parts)

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def find_all(self, tag=None, **attrs):
        return [e for e in self.walk() if (tag is None or e.tag == tag)
                and all(e.attrs.get(k.rstrip("_")) == v for k, v in attrs.items())]

    def classes(self):
        return self.attrs.get("class", "").split()


class TreeBuilder(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.root = Element("#document", [], None)
        self.current = self.root

    def handle_starttag(self, tag, attrs):
        element = Element(tag, attrs, self.current)
        self.current.children.append(element)
        self.current.text_parts.append(element)
        if tag not in VOID_ELEMENTS:
            self.current = element

    def handle_startendtag(self, tag, attrs):
        element = Element(tag, attrs, self.current)
        self.current.children.append(element)
        self.current.text_parts.append(element)

    def handle_endtag(self, tag):
        node = self.current
        while node is not None and node.tag != tag:
            node = node.parent
        if node is None:
            raise AssertionError(f"end tag </{tag}> without a start in the DOM")
        self.current = node.parent

    def handle_data(self, data):
        self.current.text_parts.append(data)


def parse(markup):
    builder = TreeBuilder()
    builder.feed(markup)
    builder.close()
    return builder.root


def utf16_export(path, values, computer_name=None):
    lines = ["Windows Registry Editor Version 5.00", "",
             r"[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows NT\CurrentVersion]"]
    for name, value in values.items():
        if isinstance(value, int):
            lines.append(f'"{name}"=dword:{value:08x}')
        else:
            escaped = value.replace("\\", "\\\\").replace('"', '\\"')
            lines.append(f'"{name}"="{escaped}"')
    if computer_name is not None:
        escaped = computer_name.replace("\\", "\\\\").replace('"', '\\"')
        lines += ["", r"[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\ComputerName"
                  r"\ComputerName]", f'"ComputerName"="{escaped}"']
    text = "\r\n".join(lines) + "\r\n"
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))


def windows10(**overrides):
    values = {"ProductName": "Windows 10 Pro", "EditionID": "Professional",
              "DisplayVersion": "22H2", "CurrentBuild": "19045",
              "CurrentBuildNumber": "19045", "UBR": 5737, "CurrentVersion": "6.3",
              "InstallationType": "Client"}
    values.update(overrides)
    return values


HOSTILE_NAMES = [
    f"<img src=x onerror=\"document.title='{PWNED}'\">",
    f"</script><script>document.title='{PWNED}'</script>",
    f"\" onmouseover=\"document.title='{PWNED}'\" x=\"",
    "</style><style>body{display:none}</style>",
    "\u202egpj.exe<b>bold</b>\u200b",
    "<!--" + "x" * 10000,
    # Marks stacked on one letter, past what any script needs: drawn over other rows.
    "Z" + "\u0301\u0489" * 128,
    # Letters that show as nothing: the name would look empty.
    "\u3164\u2800",
]


def make_fleet(folder, examples):
    for name in sorted(os.listdir(examples)):
        if name.endswith(".reg"):
            shutil.copy(os.path.join(examples, name), os.path.join(folder, name))
    for index, payload in enumerate(HOSTILE_NAMES):
        utf16_export(os.path.join(folder, f"hostile-{index}.reg"), windows10(), payload)
    # Payloads where the verdict quotes them: edition, version and product name.
    utf16_export(os.path.join(folder, "hostile-values.reg"),
                 windows10(ProductName=f"Windows 10 <svg onload=\"document.title='{PWNED}'\">",
                           DisplayVersion="22H2<iframe src=\"https://example.com/\">",
                           EditionID="Professional"),
                 "<a href=\"https://example.com/\">link</a>")
    # A file that cannot be used, with markup in its name: an error row naming it.
    with open(os.path.join(folder, "<b onclick=x>broken.reg"), "wb") as f:
        f.write(b"this is not a registry export\r\n")


def run(args, expect_status):
    result = subprocess.run(args, capture_output=True)
    if result.returncode != expect_status:
        raise AssertionError(f"{args}: status {result.returncode}, expected {expect_status}\n"
                             f"{result.stderr.decode(errors='replace')}")
    return result


def dump_dom(page, profile):
    args = [chromium_devtools.chromium(), "--headless", "--no-sandbox", "--disable-gpu",
            "--disable-background-networking", "--disable-component-update",
            "--disable-default-apps", "--disable-extensions", "--disable-sync",
            "--no-first-run", "--no-default-browser-check", "--disable-dev-shm-usage",
            f"--user-data-dir={profile}", "--dump-dom", "file://" + page]
    env = dict(os.environ, HOME=profile)
    result = subprocess.run(args, capture_output=True, env=env, timeout=120)
    if result.returncode != 0 or not result.stdout:
        raise AssertionError(f"Chromium: status {result.returncode}\n"
                             f"{result.stderr.decode(errors='replace')[-2000:]}")
    return result.stdout.decode("utf-8")


def check_raw_page(raw):
    # The style sheet is the one the policy names by its hash; anything else would not apply.
    policy = re.search(r'<meta http-equiv="Content-Security-Policy" content="([^"]*)">', raw)
    assert policy, "no Content-Security-Policy"
    directives = dict(d.strip().split(" ", 1) for d in policy.group(1).split(";"))
    assert directives["default-src"] == "'none'", directives
    styles = re.findall(r"<style>(.*?)</style>", raw, re.S)
    assert len(styles) == 1, f"{len(styles)} style elements in the page"
    digest = base64.b64encode(hashlib.sha256(styles[0].encode("utf-8")).digest()).decode()
    assert directives["style-src"] == f"'sha256-{digest}'", (directives["style-src"], digest)
    assert "<script" not in raw.lower(), "a script element in the page as written"


def check_dom(dom, csv_rows):
    root = parse(dom)
    titles = root.find_all("head")[0].find_all("title")
    assert len(titles) == 1 and titles[0].text() == \
        f"Windows 11 upgrade readiness: {len(csv_rows)} PCs", [t.text() for t in titles]

    # Nothing a value held became an element or an attribute that acts.
    tags = collections.Counter(e.tag for e in root.walk())
    for tag in ("script", "img", "iframe", "a", "b", "object", "embed", "link", "base", "form"):
        assert tags[tag] == 0, f"{tags[tag]} <{tag}> in the DOM"
    assert tags["style"] == 1, tags["style"]
    svgs = [e for e in root.walk() if e.tag == "svg"]
    assert len(svgs) >= 3, "charts missing"
    for element in root.walk():
        for name, value in element.attrs.items():
            assert not name.startswith("on"), f"<{element.tag} {name}=...>"
            assert name not in ("src", "href", "action", "formaction", "srcset", "style"), \
                f"<{element.tag} {name}={value!r}>"

    # Every input has its row, in the blocks after the table of headings; each hostile name is
    # there as text.
    assert len(root.find_all("table", id="pcs")) == 1
    groups = [t for t in root.find_all("table") if "group" in t.classes()]
    assert groups, "no block of rows"
    body_rows = [tr for group in groups for tr in group.find_all("tbody")[0].find_all("tr")]
    assert len(body_rows) == len(csv_rows), (len(body_rows), len(csv_rows))
    table_text = "".join(group.text() for group in groups)
    for payload in HOSTILE_NAMES[:3]:
        assert payload in table_text, f"{payload!r} not shown as text"
    assert "\\u202egpj.exe<b>bold</b>\\u200b" in table_text, "bidi override not written out"
    assert "<b onclick=x>broken.reg" in table_text, "error row's file name"
    assert "x" * 300 not in table_text, "a long value not cut"
    assert "Z" + "\u0301\u0489" * 2 + "\\u0301\\u0489" in table_text, "marks past four not written out"
    assert "\u0301\u0489" * 3 not in table_text, "a stack of marks shown"
    assert "\\u3164\\u2800" in table_text, "letters that show as nothing not written out"

    # The rows that need the most come first: the error row, then by status.
    # (Its last cell is the record's age.)
    first_cells = body_rows[0].find_all("td")
    assert "Not assessed" in first_cells[-2].text(), first_cells[-2].text()

    # Counts: the pills of the table, the charts' bars and the tiles against the CSV.
    statuses = collections.Counter(row["status"] if not row["error"] else "error"
                                   for row in csv_rows)
    assessed = [row for row in csv_rows if not row["error"]]
    verdicts = collections.Counter(row["hardware_verdict"] for row in assessed)
    fixes = collections.Counter(row["hardware_fix"] for row in assessed)
    pill_counts = collections.Counter(
        element.attrs["data-key"] for row in body_rows for element in row.walk()
        if "data-key" in element.attrs)
    # The protection pills carry the --fail-on words; ESU's only where ESU is for the PC.
    certificates = collections.Counter(row["secure_boot_certificates"] for row in assessed)
    esu = collections.Counter(row["esu"] for row in assessed if row["esu"] != "not_applicable")
    protection_pills = collections.Counter(
        {"secure_boot_certs_" + k: v for k, v in certificates.items()}) + collections.Counter(
        {"esu_" + k: v for k, v in esu.items()})
    assert pill_counts == statuses + verdicts + protection_pills, \
        (pill_counts, statuses + verdicts + protection_pills)
    # Each security state is followed by what to do, marked to be left out of print.
    for row in body_rows:
        elements = list(row.walk())
        for i, element in enumerate(elements):
            key = element.attrs.get("data-key", "")
            if key.startswith(("esu_", "secure_boot_certs_")):
                how = [e for e in elements[i + 1:] if e.tag == "span"][:1]
                assert how and "state-how" in how[0].classes() and how[0].text().strip(), key

    def chart(svg_id):
        svg = root.find_all("svg", id=svg_id)
        assert len(svg) == 1, svg_id
        counts = {}
        for bar in svg[0].find_all("g"):
            value = [t for t in bar.find_all("text") if "count" in t.classes()][0].text()
            counts[bar.attrs["data-key"]] = int(value.split(" ")[0])
        return {key: count for key, count in counts.items() if count}

    assert chart("status-chart") == dict(statuses), (chart("status-chart"), statuses)
    assert chart("hardware-chart") == dict(verdicts), (chart("hardware-chart"), verdicts)
    assert chart("fix-chart") == dict(fixes), (chart("fix-chart"), fixes)
    assert chart("esu-chart") == dict(esu), (chart("esu-chart"), esu)
    assert chart("certificates-chart") == dict(certificates), \
        (chart("certificates-chart"), certificates)

    tiles = {li.attrs["data-key"]: int(li.find_all("span")[0].text())
             for li in root.find_all("li") if "data-key" in li.attrs}
    upgrade_now = sum(1 for row in assessed
                      if row["status"] == "eligible" and row["hardware_verdict"] == "ready")
    assert tiles == {"inputs": len(csv_rows), "upgrade_now": upgrade_now,
                     "up_to_date": statuses["up_to_date"],
                     "hardware_blocked": verdicts["blocked"],
                     "error": statuses["error"],
                     "not_heard_from": sum(1 for row in csv_rows
                                           if row["age_days"] and int(row["age_days"]) >= 30)
                     }, tiles


def check_blocks_in_browser(cli, work):
    """A fleet of several blocks in a live Chromium: find-in-page (a text fragment, which Chromium
    looks up with its find-in-page search) reaches the last row and brings it on screen, the
    cells clip what they hold, and in print every block is laid out, so every row printed."""
    fleet = os.path.join(work, "blocks")
    count = 450
    run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                      "bench", "make_fleet.py"), str(count), fleet], 0)
    page = os.path.join(work, "blocks.html")
    run([cli, "--registry", fleet, "--format", "html", "--output", page], 0)
    last_row = """(() => { const rows = document.querySelectorAll('table.group tbody tr');
        const last = rows[rows.length - 1]; const box = last.getBoundingClientRect();
        return {rows: rows.length, groups: document.querySelectorAll('table.group').length,
                source: last.cells[0].textContent, top: box.top, bottom: box.bottom,
                height: innerHeight, scrolled: scrollY,
                clipped: getComputedStyle(last.cells[1]).overflowY}; })()"""
    with chromium_devtools.Browser() as browser:
        browser.open("file://" + page)
        first = browser.evaluate(last_row)
        assert first["rows"] == count and first["groups"] > 1, first
        assert first["top"] > first["height"] and first["scrolled"] == 0, first
        source = first["source"]
        name = source.rsplit("/", 1)[-1]
        browser.open("file://" + page + "#:~:text=" + name)
        browser.wait_until("scrollY > 0")
        found = browser.evaluate(last_row)
        assert found["source"] == source, found
        assert 0 <= found["top"] < found["height"] and found["scrolled"] > 0, \
            f"the last row not brought on screen: {found}"
        assert found["clipped"] in ("hidden", "clip"), found
        # On screen, the blocks out of view are not laid out.
        skipped = browser.evaluate("""[...document.querySelectorAll('div.rows')].every(
            g => getComputedStyle(g).contentVisibility === 'auto')""")
        assert skipped, "a block of rows laid out wherever it is"
        browser.call("Emulation.setEmulatedMedia", media="print", session=True)
        printed = browser.evaluate("""[...document.querySelectorAll('div.rows')].every(
            g => getComputedStyle(g).contentVisibility === 'visible')""")
        assert printed, "a block of rows skipped in print"


def main():
    cli, examples = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        fleet = os.path.join(work, "fleet")
        os.mkdir(fleet)
        make_fleet(fleet, examples)
        page = os.path.join(work, "fleet.html")
        # An input that cannot be used: status 3, the page still written with its row.
        run([cli, "--registry", fleet, "--format", "html", "--output", page], 3)
        csv_text = run([cli, "--registry", fleet, "--format", "csv"], 3).stdout.decode("utf-8")
        csv_rows = list(csv.DictReader(io.StringIO(csv_text, newline="")))
        assert len(csv_rows) == len(os.listdir(fleet)), len(csv_rows)
        with open(page, encoding="utf-8") as f:
            raw = f.read()
        check_raw_page(raw)
        # The same inputs, the same bytes: only the minute of the run may differ.
        again = run([cli, "--registry", fleet, "--format", "html"], 3).stdout.decode("utf-8")
        made = re.compile(r'<p class="made">[^\n]*\n')
        assert len(made.findall(raw)) == 1, "the time of the run not said once"
        assert made.sub("", again) == made.sub("", raw), "two runs over the same inputs differ"
        profile = os.path.join(work, "profile")
        os.mkdir(profile)
        check_dom(dump_dom(page, profile), csv_rows)
        check_blocks_in_browser(cli, work)
    print("the page holds every input, its counts match the CSV, no value became markup, and "
          "find-in-page reaches the last row")


if __name__ == "__main__":
    main()
