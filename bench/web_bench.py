#!/usr/bin/python3
"""The web page in headless Chromium, measured from outside: what the page weighs on the wire, how
long it takes from the load to the first picture of the main menu, and the browser's CPU while the
main menu waits for a choice and while a game runs (as the window host is measured by zz_bench).

    web_bench.py PAGE_DIR
"""
import functools
import gzip
import http.server
import os
import shutil
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

PAGE_FILES = ('index.html', 'zickzack.js', 'zickzack.wasm')
MENU_SECONDS = 10
STILL_SECONDS = 5  # on a page of the high scores, where nothing moves
# Worm 1 starts on level 1 going right: at speed 50 it meets the border after about 2.7 seconds.
GAME_SECONDS = 2
TICKS = os.sysconf('SC_CLK_TCK')


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def tree_cpu_seconds(root, only=None):
    """CPU time of a process and all its descendants (the browser, its renderer, GPU and utility
    processes); with `only`, of those whose command line holds it."""
    parents = {}
    for entry in os.listdir('/proc'):
        if entry.isdigit():
            try:
                with open('/proc/%s/stat' % entry) as stat:
                    fields = stat.read().rsplit(')', 1)[1].split()
                parents[int(entry)] = (int(fields[1]), (int(fields[11]) + int(fields[12])) / TICKS)
            except (OSError, IndexError):
                pass
    total, todo = 0.0, [root]
    while todo:
        pid = todo.pop()
        if only is None or only in command_line(pid):
            total += parents.get(pid, (0, 0.0))[1]
        todo.extend(child for child, (parent, _) in parents.items() if parent == pid)
    return total


def command_line(pid):
    try:
        with open('/proc/%d/cmdline' % pid, 'rb') as f:
            return f.read().decode('utf-8', 'replace')
    except OSError:
        return ''


def cpu_percent(root, seconds):
    """The whole browser's CPU, and its renderer's (where the page's program runs), over `seconds`."""
    cpu, renderer, start = tree_cpu_seconds(root), tree_cpu_seconds(root, '--type=renderer'), time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - start
    return ((tree_cpu_seconds(root) - cpu) / elapsed * 100,
            (tree_cpu_seconds(root, '--type=renderer') - renderer) / elapsed * 100)


def text_of(browser):
    cells = browser.execute_script('return Module.zzShownScreen().cells')
    return bytes(cells[0::2]).decode('cp437')


def wait_for(browser, text, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if browser.execute_script('return !!Module.calledRun') and text in text_of(browser):
            return
        time.sleep(0.02)
    raise SystemExit('web_bench: %r did not show' % text)


def browser_floor(browser, pid):
    """What the browser costs by itself: an empty page, then a timer as often as the menu sleeps."""
    browser.get('data:text/html,<canvas id=c width=720 height=400></canvas>')
    time.sleep(1)
    empty = cpu_percent(pid, 5)[0]
    browser.execute_script('''
        const channel = new MessageChannel();
        channel.port1.onmessage = () => setTimeout(() => channel.port2.postMessage(0), 20);
        channel.port2.postMessage(0);''')
    return empty, cpu_percent(pid, 5)[0]


def main():
    page = sys.argv[1]
    sizes = {name: os.path.getsize(os.path.join(page, name)) for name in PAGE_FILES}
    packed = {}
    for name in PAGE_FILES:
        with open(os.path.join(page, name), 'rb') as f:
            packed[name] = len(gzip.compress(f.read(), 9))
    print('web page: transfer %.0f kB (%s), gzip -9 %.0f kB' % (
        sum(sizes.values()) / 1000, ', '.join('%s %.0f kB' % (n, s / 1000) for n, s in sizes.items()),
        sum(packed.values()) / 1000))

    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(QuietHandler, directory=page))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    profile = tempfile.mkdtemp(prefix='zz-web-bench-')
    options = Options()
    for argument in ('--headless=new', '--no-sandbox', '--disable-gpu', '--user-data-dir=' + profile):
        options.add_argument(argument)
    service = Service(shutil.which('chromedriver'))
    browser = webdriver.Chrome(service=service, options=options)
    try:
        # Watches every picture from the first: the moment the main menu's banner text is on it.
        browser.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': '''
            window.Module = { zzPictureShown: () => {
              if (Module.zzMenuAt !== undefined) return;
              const cells = Module.zzShownScreen().cells;
              let text = '';
              for (let i = 0; i < cells.length; i += 2) text += String.fromCharCode(cells[i]);
              if (text.includes('HERZLICH WILLKOMMEN')) Module.zzMenuAt = performance.now();
            } };'''})
        # In play: the moments the field changed on the canvas, one for each step of the worm.
        steps_script = '''
            Module.zzSteps = [];
            let field = '';
            Module.zzPictureShown = () => {
              const cells = Module.zzShownScreen().cells.slice(2 * 160, 24 * 160).join();
              if (cells !== field) Module.zzSteps.push(performance.now());
              field = cells;
            };'''
        browser.execute_cdp_cmd('Network.enable', {})
        browser.execute_cdp_cmd('Network.setCacheDisabled', {'cacheDisabled': True})
        # Each load over the wire: the page's offline worker would serve the later ones from its cache.
        browser.execute_cdp_cmd('Network.setBypassServiceWorker', {'bypass': True})
        loads = []
        for _ in range(3):
            browser.get('http://127.0.0.1:%d/' % server.server_address[1])
            wait_for(browser, 'HERZLICH WILLKOMMEN')
            loads.append(browser.execute_script('return Module.zzMenuAt'))
            transferred = browser.execute_script(
                "return performance.getEntriesByType('resource').reduce((s, e) => s + e.transferSize, 0)"
                " + performance.getEntriesByType('navigation')[0].transferSize")
        print('web page: load to the first picture of the main menu %.0f ms (best of 3; %.0f kB over the wire '
              'from http.server, which sends no gzip)' % (min(loads), transferred / 1000))

        browser_pid = service.process.pid  # chromedriver: the browser and its processes are its children
        time.sleep(2)
        sleeps = browser.execute_script('return Module.zzSleeps')
        menu = cpu_percent(browser_pid, MENU_SECONDS)
        print('web page: in the main menu the program slept %.0f times a second' % (
            (browser.execute_script('return Module.zzSleeps') - sleeps) / MENU_SECONDS))
        keys = lambda *k: ActionChains(browser).send_keys(*k).perform()
        keys('b')
        wait_for(browser, 'PLATZ          NAME')
        time.sleep(1)
        sleeps = browser.execute_script('return Module.zzSleeps')
        still = cpu_percent(browser_pid, STILL_SECONDS)
        print('web page: on the high scores, where nothing moves, the program slept %.0f times a second; CPU '
              '%.1f %% (the renderer %.1f %%) over %d s' % (
                  (browser.execute_script('return Module.zzSleeps') - sleeps) / STILL_SECONDS, still[0], still[1],
                  STILL_SECONDS))
        keys(Keys.ENTER)
        wait_for(browser, 'HERZLICH WILLKOMMEN')
        keys('s')
        wait_for(browser, 'SPIELERZAHL (1-2) : ')
        keys('1', Keys.ENTER)
        wait_for(browser, 'NAME [15 Zeichen] : ')
        keys('Erna', Keys.ENTER)
        wait_for(browser, 'SCHNECKE')
        keys('50', Keys.ENTER)
        wait_for(browser, "GEHT'S LOS")
        keys(Keys.ENTER)
        wait_for(browser, 'Level 1 ---- LEERTASTE')
        keys(' ')
        time.sleep(0.2)
        browser.execute_script(steps_script)
        sleeps = browser.execute_script('return Module.zzSleeps')
        play = cpu_percent(browser_pid, GAME_SECONDS)
        sleeps = (browser.execute_script('return Module.zzSleeps') - sleeps) / GAME_SECONDS
        steps = browser.execute_script('return Module.zzSteps')
        periods = sorted(b - a for a, b in zip(steps, steps[1:]))
        if periods:
            print('web page: in play at speed 50, %d steps of the worm on the canvas %.1f ms apart on average '
                  '(median %.1f, from %.1f to %.1f); the program slept %.0f times a second' % (
                      len(steps), sum(periods) / len(periods), periods[len(periods) // 2], periods[0], periods[-1],
                      sleeps))
        floor = browser_floor(browser, browser_pid)
        print('web page: CPU in the main menu %.1f %% (the renderer %.1f %%) over %d s, in play %.1f %% (the renderer '
              '%.1f %%) over %d s, all of the browser\'s processes; the window host\'s are window_menu_cpu_percent '
              'and window_game_cpu_percent above' % (menu[0], menu[1], MENU_SECONDS, play[0], play[1], GAME_SECONDS))
        print('web page: the browser alone, for comparison: %.1f %% with an empty page, %.1f %% with a timer 50 times '
              'a second' % floor)
    finally:
        browser.quit()
        server.shutdown()
        shutil.rmtree(profile, True)


if __name__ == '__main__':
    main()
