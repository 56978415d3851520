#!/usr/bin/python3
"""End-to-end tests of the web page in headless Chromium, driven by Selenium through chromium-driver.

The page is served from 127.0.0.1 by Python's http.server; each test gets a browser of its own with
an empty profile, so the browser's storage starts empty. The picture is read back from the canvas and
held against the window host's rasteriser (a native helper) for the screen the page says it shows.

    web_e2e.py --page DIR --rasterise HELPER --zickzack BINARY --levels DIR --golden DIR [TestName ...]
"""
import argparse
import functools
import http.server
import os
import pty
import re
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import fcntl
import termios

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

ARGS = None
WIDTH, HEIGHT = 720, 400


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(directory):
    """The page on a free port of 127.0.0.1; returns the server and its address."""
    handler = functools.partial(QuietHandler, directory=directory)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, 'http://127.0.0.1:%d/' % server.server_address[1]


# A name for 127.0.0.1 that makes the page's origin a plain http one, without the secure context
# (and so without the Web Locks) that the browser grants 127.0.0.1 itself.
PLAIN_HOST = 'zickzack.test'
LOADED_MACHINE = 4


class DriverOnItsOwnPort(Service):
    """chromedriver on a port it takes itself (--port=0) and names on its standard output. Selenium
    would pick a free port and hand it over; with many browsers starting at once another process may
    take that port first, and chromedriver then exits at once ("IPv4 port not available"). Taking its
    own, chromedriver binds IPv6 first and then the same port on IPv4, which another process may hold
    as well: it is started again then, on another port."""
    ATTEMPTS = 5

    def __init__(self, output):
        super().__init__(shutil.which('chromedriver'))
        self.output = output

    def start(self):
        for _ in range(self.ATTEMPTS):
            with open(self.output, 'wb') as out:
                self.process = subprocess.Popen([self.path, '--port=0'], stdin=subprocess.DEVNULL, stdout=out,
                                                stderr=subprocess.STDOUT, close_fds=True)
            deadline = time.monotonic() + 30 * LOADED_MACHINE
            while time.monotonic() < deadline and self.process.poll() is None:
                with open(self.output, 'rb') as out:
                    found = re.search(rb'started successfully on port (\d+)', out.read())
                if found:
                    self.port = int(found.group(1))
                    return
                time.sleep(0.02)
            if self.process.poll() is None:
                self.process.kill()
                break
        with open(self.output, 'rb') as out:
            raise RuntimeError('chromedriver did not start:\n' + out.read().decode(errors='replace'))


def start_browser(profile, downloads, javascript=True):
    options = Options()
    for argument in ('--headless=new', '--no-sandbox', '--disable-gpu', '--user-data-dir=' + profile,
                     '--window-size=1000,900', '--disable-dev-shm-usage',
                     '--host-resolver-rules=MAP %s 127.0.0.1' % PLAIN_HOST):
        options.add_argument(argument)
    options.add_experimental_option('prefs', {'download.default_directory': downloads,
                                              'download.prompt_for_download': False,
                                              'profile.managed_default_content_settings.javascript':
                                                  1 if javascript else 2})
    browser = webdriver.Chrome(service=DriverOnItsOwnPort(profile + '.driver'), options=options)
    browser.execute_cdp_cmd('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': downloads})
    return browser


class PageTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix='zz-web-')
        self.downloads = os.path.join(self.dir, 'downloads')
        os.mkdir(self.downloads)
        self.server, self.address = serve(ARGS.page)
        self.browser = start_browser(os.path.join(self.dir, 'profile'), self.downloads)
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.addCleanup(self.server.shutdown)
        self.addCleanup(lambda: self.browser.quit())
        self.load()

    def load(self):
        self.browser.get(self.address)
        self.load_waited_for()

    def load_waited_for(self):
        self.wait_for(lambda: self.browser.execute_script('return !!Module.calledRun'), 20, 'the program to start')
        self.wait_for_text('HERZLICH WILLKOMMEN', 10)

    # What the page shows.
    def shown(self):
        return self.browser.execute_script('return Module.zzShownScreen()')

    def rows(self, shown=None):
        cells = (shown or self.shown())['cells']
        return [bytes(cells[r * 160:(r + 1) * 160:2]).decode('cp437') for r in range(25)]

    def screen(self):
        return '\n'.join(self.rows())

    def wait_for(self, condition, seconds, what):
        # On a loaded machine (a build beside, more browsers than cores) things come late: each wait
        # allows several times the time it names, and ends as soon as the condition holds.
        seconds *= LOADED_MACHINE
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            value = condition()
            if value:
                return value
            time.sleep(0.02)
        self.fail('waited %s s for %s' % (seconds, what))

    def wait_for_text(self, text, seconds=5):
        def found():
            try:
                return text in self.screen()
            except Exception:
                return False
        try:
            self.wait_for(found, seconds, repr(text))
        except AssertionError:
            self.fail('%r not on the screen:\n%s' % (text, self.screen()))

    def canvas_and_screen(self):
        """The canvas's pixels and the screen they were drawn from, taken at one moment."""
        return self.browser.execute_script('''
            const canvas = document.getElementById('screen');
            const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            let text = '';
            for (let i = 0; i < pixels.length; i += 8192)
              text += String.fromCharCode.apply(null, pixels.subarray(i, i + 8192));
            return [btoa(text), Module.zzShownScreen(), canvas.width, canvas.height];''')

    def rasterised(self, shown, width, height):
        """The window's picture of the screen, scaled to the canvas's size as the window scales it."""
        screen = bytes(shown['cells']) + struct.pack('<i', shown['pointerCell']) + bytes(
            [shown['blinkOn'], shown['cursorShown'], shown['cursorColumn'], shown['cursorRow'],
             shown['cursorStart'], shown['cursorEnd']])
        return subprocess.run([ARGS.rasterise, str(width), str(height)], input=screen, stdout=subprocess.PIPE,
                              check=True).stdout

    def canvas_and_rasterised(self):
        """The canvas's pixels (red, green, blue, alpha), the rasteriser's for the same screen, the
        canvas's width and height, and the screen."""
        import base64
        encoded, shown, width, height = self.canvas_and_screen()
        return base64.b64decode(encoded), self.rasterised(shown, width, height), width, height, shown

    def assert_canvas_is_rasterised(self):
        """The canvas's pixels, red, green, blue, alpha, and its width and height."""
        canvas, expected, width, height, shown = self.canvas_and_rasterised()
        self.assertEqual(len(canvas), width * height * 4)
        if canvas != expected:
            first = next(i for i in range(len(canvas)) if canvas[i] != expected[i])
            pixel = first // 4
            self.fail('canvas differs from the rasteriser first at x=%d y=%d of %d x %d: %s against %s\n%s' % (
                pixel % width, pixel // width, width, height, list(canvas[pixel * 4:pixel * 4 + 4]),
                list(expected[pixel * 4:pixel * 4 + 4]), '\n'.join(self.rows(shown))))
        return canvas, width, height

    # Input.
    def keys(self, *keys):
        chain = ActionChains(self.browser)
        for key in keys:
            chain.send_keys(key)
        chain.perform()

    def cell_offset(self, column, row):
        """Where the middle of a cell lies from the canvas's centre, in the page's pixels."""
        canvas = self.browser.find_element(By.ID, 'screen')
        box = self.browser.execute_script('return arguments[0].getBoundingClientRect().toJSON()', canvas)
        x = ((column - 1) * 9 + 4.5) * box['width'] / WIDTH
        y = ((row - 1) * 16 + 8) * box['height'] / HEIGHT
        return canvas, box, int(x - box['width'] / 2), int(y - box['height'] / 2)

    def click_cell(self, column, row):
        canvas, _, dx, dy = self.cell_offset(column, row)
        ActionChains(self.browser).move_to_element_with_offset(canvas, dx, dy).click().perform()

    def tap_cell(self, column, row):
        _, box, dx, dy = self.cell_offset(column, row)
        x = int(box['left'] + box['width'] / 2 + dx)
        y = int(box['top'] + box['height'] / 2 + dy)
        finger = PointerInput(interaction.POINTER_TOUCH, 'finger')
        actions = ActionBuilder(self.browser, mouse=finger)
        actions.pointer_action.move_to_location(x, y).pointer_down().pause(0.05).pointer_up()
        actions.perform()

    def start_one_player_game(self, name='Erna', speed='50'):
        self.keys('s')
        self.wait_for_text('SPIELERZAHL (1-2) : ')
        self.keys('1', Keys.ENTER)
        self.wait_for_text('NAME [15 Zeichen] : ')
        self.keys(name, Keys.ENTER)
        self.wait_for_text('SCHNECKE')
        self.keys(speed, Keys.ENTER)
        self.wait_for_text("GEHT'S LOS")
        self.keys(Keys.ENTER)
        self.wait_for_text('Level 1 ---- LEERTASTE')

    def pause_game(self, escape=None, space=None):
        """Escape in a running level until the pause dialog shows. On a slow machine the worm may
        reach the border first: the lost life's box (which takes only Space) is then closed, the
        level started again and Escape pressed anew."""
        escape = escape or (lambda: self.keys(Keys.ESCAPE))
        space = space or (lambda: self.keys(' '))
        for _ in range(3):
            escape()
            shown = self.wait_for(lambda: next((text for text in ('Abbrechen', 'Leben verloren') if text in self.screen()), None),
                                  5, 'the pause dialog or a lost life')
            if shown == 'Abbrechen':
                return
            space()
            self.wait_for_text('LEERTASTE')
            space()
            self.wait_for(lambda: 'LEERTASTE' not in self.screen(), 5, 'the level to start')
        self.fail('no pause dialog:\n' + self.screen())

    def end_text(self):
        return self.browser.execute_script(
            "return document.getElementById('end').hidden ? '' : document.getElementById('end-text').textContent")

    def watch(self, recording, speed):
        Select(self.browser.find_element(By.ID, 'replay-speed')).select_by_value(str(speed))
        chooser = self.browser.find_element(By.ID, 'replay-file')
        self.browser.execute_script("arguments[0].style.display = 'block'", chooser)
        chooser.send_keys(recording)


class WebPage(PageTest):
    def test_MenuOnTheCanvasIsTheWindowsPicture(self):
        self.assert_canvas_is_rasterised()
        # The pointer over the picture: the program's own shows, the browser's hides.
        self.click_cell(40, 2)
        self.wait_for(lambda: self.shown()['pointerCell'] == 39 + 80, 5, 'the pointer in the cell clicked')
        self.assertEqual(self.browser.find_element(By.ID, 'screen').value_of_css_property('cursor'), 'none')
        self.assert_canvas_is_rasterised()

    def test_PictureAsLargeAsFitsAt4To3(self):
        # Between whole factors too: at 1920 x 1080 the picture takes the height the panel leaves.
        for width, height in ((1000, 900), (1700, 1500), (1920, 1080), (600, 500)):
            self.browser.set_window_size(width, height)
            def shown():
                return self.browser.execute_script('''
                    const stage = document.getElementById('stage'), box = document.getElementById('screen').getBoundingClientRect();
                    return [stage.clientWidth, stage.clientHeight, box.width, box.height];''')
            self.wait_for(lambda: shown()[0] <= width, 5, 'the new size')
            stage_width, stage_height, shown_width, shown_height = shown()
            self.assertAlmostEqual(shown_width, min(stage_width, stage_height * 4 / 3), delta=1, msg=(width, height))
            self.assertAlmostEqual(shown_height, shown_width * 3 / 4, delta=1, msg=(width, height))

    def emulate_phone(self, width, height):
        self.browser.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                                     {'width': width, 'height': height, 'deviceScaleFactor': 3, 'mobile': True})
        self.browser.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
        self.browser.refresh()
        self.load_waited_for()

    def layout(self):
        """The picture's box and those of the controls shown, in the page's pixels, and the page's size."""
        return self.browser.execute_script('''
            const box = e => e.getBoundingClientRect().toJSON();
            const shown = [...document.querySelectorAll('#controls button, #controls label, #controls select')]
                .filter(e => e.offsetParent !== null);
            return [box(document.getElementById('screen')), shown.map(box), innerWidth, innerHeight,
                    document.documentElement.scrollWidth, document.documentElement.scrollHeight];''')

    def test_OnAPhoneUprightAndAcross(self):
        viewport = self.browser.execute_script("return document.querySelector('meta[name=viewport]').content")
        self.assertNotIn('user-scalable=no', viewport)  # pinch zoom stays the player's
        self.emulate_phone(390, 844)
        picture, controls, width, height, page_width, page_height = self.layout()
        self.assertEqual((width, height), (390, 844))
        self.assertAlmostEqual(picture['width'], 390, delta=1)  # the whole width, at 4:3
        self.assertAlmostEqual(picture['height'], 390 * 3 / 4, delta=1)
        self.assertTrue(controls)
        for control in controls:  # below the picture, on the screen
            self.assertGreaterEqual(control['top'], picture['bottom'] - 1, control)
            self.assertTrue(0 <= control['left'] and control['right'] <= 390 and control['bottom'] <= 844, control)
        self.assertEqual((page_width, page_height), (390, 844))
        self.emulate_phone(844, 390)
        picture, controls, width, height, page_width, page_height = self.layout()
        self.assertAlmostEqual(picture['height'], 390, delta=12)  # as high as the screen, beside the controls
        self.assertAlmostEqual(picture['width'], picture['height'] * 4 / 3, delta=1)
        for control in controls:
            self.assertGreaterEqual(control['left'], picture['right'] - 1, control)
            self.assertTrue(control['right'] <= 844 and control['bottom'] <= 390, control)
        self.assertEqual((page_width, page_height), (844, 390))

    def tap(self, element):
        box = self.browser.execute_script('return arguments[0].getBoundingClientRect().toJSON()', element)
        finger = PointerInput(interaction.POINTER_TOUCH, 'finger')
        actions = ActionBuilder(self.browser, mouse=finger)
        actions.pointer_action.move_to_location(int(box['left'] + box['width'] / 2), int(box['top'] + box['height'] / 2))
        actions.pointer_action.pointer_down().pause(0.05).pointer_up()
        actions.perform()

    def letter_keys(self):
        return {button.text: button for button in self.browser.find_elements(By.CSS_SELECTOR, '#pad-letters button')
                if button.is_displayed()}

    def test_TheDialogsLettersAreKeysOfThePad(self):
        self.emulate_phone(390, 844)
        self.start_one_player_game()
        self.keys(' ')
        self.wait_for(lambda: 'LEERTASTE' not in self.screen(), 5, 'the level to start')
        self.assertEqual(self.letter_keys(), {})
        self.pause_game()
        self.wait_for(lambda: set(self.letter_keys()) == {'A Abbrechen', 'W Weiter'}, 5, 'the letters on the pad')
        self.tap(self.letter_keys()['W Weiter'])
        self.wait_for(lambda: 'Abbrechen' not in self.screen(), 5, 'the game to go on')
        self.wait_for(lambda: not self.letter_keys(), 5, 'the letters to go')
        self.pause_game()
        self.wait_for(lambda: 'A Abbrechen' in self.letter_keys(), 5, 'the letters on the pad')
        self.tap(self.letter_keys()['A Abbrechen'])
        self.wait_for_text('HERZLICH WILLKOMMEN')

    def test_FullScreenIsAt4To3CentredOnBlack(self):
        ActionChains(self.browser).key_down(Keys.ALT).send_keys(Keys.RETURN).key_up(Keys.ALT).perform()
        self.wait_for(lambda: self.browser.execute_script('return !!document.fullscreenElement'), 5, 'full screen')
        def shown():
            return self.browser.execute_script('''
                const full = document.fullscreenElement, box = document.getElementById('screen').getBoundingClientRect();
                return [full.id, getComputedStyle(full).backgroundColor, innerWidth, innerHeight,
                        box.left, box.top, box.width, box.height];''')
        self.wait_for(lambda: shown()[6] > 720, 5, 'the picture to grow')
        element, background, width, height, left, top, shown_width, shown_height = shown()
        self.assertEqual((element, background), ('stage', 'rgb(0, 0, 0)'))
        self.assertAlmostEqual(shown_width, min(width, height * 4 / 3), delta=1)
        self.assertAlmostEqual(shown_height, shown_width * 3 / 4, delta=1)
        self.assertAlmostEqual(left, (width - shown_width) / 2, delta=1)
        self.assertAlmostEqual(top, (height - shown_height) / 2, delta=1)
        self.keys('b')  # the game's keys still go to the game
        self.wait_for_text('PLATZ          NAME')

    def test_TheCanvasIsThePictureScaledSharpInTheScreensPixels(self):
        """The canvas holds the picture at the size it is shown in the screen's pixels, scaled by area
        as the window scales it: the 1-pixel line of the frame's top (row 1, pixel line 7 of its
        cells) shows its share of the height, whole lines of white with at most one mixed line at
        each of its ends; a whole factor widens each column into that many equal ones. A picture
        less than 400 pixels high shows the nearest line instead."""
        for width, height in ((1000, 900), (1700, 1500), (650, 760), (600, 500)):
            self.browser.set_window_size(width, height)
            def drawn():
                canvas, expected, canvas_width, canvas_height, _ = self.canvas_and_rasterised()
                box = self.browser.execute_script('''
                    const box = document.getElementById('screen').getBoundingClientRect();
                    return [box.width * devicePixelRatio, box.height * devicePixelRatio];''')
                fits = abs(canvas_width - box[0]) < 1 and abs(canvas_height - box[1]) < 1
                return fits and canvas == expected and (canvas, canvas_width, canvas_height)
            canvas, canvas_width, canvas_height = self.wait_for(drawn, 5, 'the picture at %d x %d' % (width, height))
            x = (39 * 9 + 4) * canvas_width // WIDTH
            column = [canvas[(y * canvas_width + x) * 4:(y * canvas_width + x) * 4 + 3]
                      for y in range(16 * canvas_height // HEIGHT)]
            self.assertTrue(all(p[0] == p[1] == p[2] for p in column), column)
            kinds = ''.join('b' if p[0] == 0 else 'w' if p[0] == 255 else 'm' for p in column)
            if canvas_height >= HEIGHT:
                self.assertRegex(kinds, '^b+m?w*m?b+$', (canvas_width, canvas_height))
                self.assertAlmostEqual(sum(p[0] for p in column) / 255, canvas_height / HEIGHT, delta=0.01)
            else:
                self.assertNotIn('m', kinds, (canvas_width, canvas_height))
            if canvas_width % WIDTH == 0:
                across = canvas_width // WIDTH
                for y in range(canvas_height):
                    row = canvas[y * canvas_width * 4:(y + 1) * canvas_width * 4]
                    for at in range(0, len(row), across * 4):
                        self.assertEqual(row[at:at + across * 4], row[at:at + 4] * across, (at // 4, y))

    def test_TabLeadsToTheControlsAndTheMessagesAreAnnounced(self):
        focused = lambda: self.browser.execute_script('return document.activeElement.id')
        reached = []
        for _ in range(6):
            self.keys(Keys.TAB)
            reached.append(focused())
        self.assertIn('download', reached)
        self.assertIn('choose-replay', reached)
        self.click_cell(40, 12)  # the picture in focus: the keys are the game's again
        self.assertEqual(focused(), 'screen')
        self.keys('b')
        self.wait_for_text('PLATZ          NAME')
        label, live = self.browser.execute_script('''
            return [document.getElementById('screen').getAttribute('aria-label'),
                    ['waiting', 'end-text', 'store-failed', 'replay-note', 'load-failed'].map(
                        id => document.getElementById(id).getAttribute('role'))];''')
        self.assertIn('ZickZack', label)
        self.assertEqual(live, ['status', 'status', 'alert', 'status', 'alert'])

    def test_OnePlayerGameByKeysStepsAndIsAbandoned(self):
        self.start_one_player_game()
        self.keys(' ')
        self.wait_for(lambda: 'LEERTASTE' not in self.screen(), 5, 'the level to start')
        before, width, height = self.assert_canvas_is_rasterised()
        field = slice(2 * 16 * height // HEIGHT * width * 4, 24 * 16 * height // HEIGHT * width * 4)  # rows 3 to 24
        self.wait_for(lambda: self.assert_canvas_is_rasterised()[0][field] != before[field], 5, 'the worm to move on the canvas')
        self.pause_game()
        self.keys('a')
        self.wait_for_text('HERZLICH WILLKOMMEN')

    def test_AHiddenTabStandsStill(self):
        self.start_one_player_game(speed='100')
        self.keys(' ')
        self.wait_for(lambda: 'LEERTASTE' not in self.screen(), 5, 'the level to start')
        self.browser.minimize_window()
        self.assertEqual(self.browser.execute_script('return document.visibilityState'), 'hidden')
        time.sleep(0.2)  # the step under way when the tab was hidden
        hidden = self.shown()['cells']
        for _ in range(10):  # at speed 100 the worm would have reached the border meanwhile
            time.sleep(0.3)
            self.assertTrue(self.shown()['cells'] == hidden, 'the game went on in the hidden tab:\n' + self.screen())
        self.browser.maximize_window()
        self.wait_for(lambda: self.shown()['cells'] != hidden, 5, 'the game to go on')
        self.assertNotIn('Leben verloren', self.screen())

    def test_TheProgramsPointerShowsOnceAMouseMoved(self):
        self.tap_cell(40, 12)  # a finger moves no mouse
        sleeps = self.browser.execute_script('return Module.zzSleeps')
        self.wait_for(lambda: self.browser.execute_script('return Module.zzSleeps') > sleeps + 5, 5, 'a look at it')
        self.assertEqual(self.shown()['pointerCell'], -1)
        canvas, _, dx, dy = self.cell_offset(40, 12)
        ActionChains(self.browser).move_to_element_with_offset(canvas, dx, dy).perform()
        self.wait_for(lambda: self.shown()['pointerCell'] == 11 * 80 + 39, 5, 'the pointer under the mouse')

    def test_ClickOnAMenuItem(self):
        self.click_cell(37, 20)  # ANLEITUNG
        self.wait_for_text('TASTENBELEGUNG')

    def test_TapOnAMenuItem(self):
        self.tap_cell(37, 17)  # BESTENLISTE
        self.wait_for_text('PLATZ          NAME')

    def test_AGameWithoutAKeyboard(self):
        # As on a touch screen: the pad and keys under the canvas, and the screen keyboard's input.
        self.browser.execute_script("for (const e of document.querySelectorAll('#pad, #pad-keys')) e.style.display = 'flex'")
        press = lambda code: self.browser.find_element(By.CSS_SELECTOR, 'button[data-code=%s]' % code).click()
        def type_in(text):
            self.browser.execute_script('''
                const field = document.getElementById('typing');
                field.value = arguments[0];
                field.dispatchEvent(new InputEvent('input', {data: arguments[0], inputType: 'insertText'}));''', text)
        self.tap_cell(14, 17)  # SPIELEN
        self.wait_for_text('SPIELERZAHL (1-2) : ')
        type_in('1')
        press('Enter')
        self.wait_for_text('NAME [15 Zeichen] : ')
        type_in('Ute')
        press('Enter')
        self.wait_for_text('SCHNECKE')
        self.assertIn('Ute', self.screen())
        type_in('50')
        press('Enter')
        self.wait_for_text("GEHT'S LOS")
        press('Enter')
        self.wait_for_text('Level 1 ---- LEERTASTE')
        press('Space')
        self.wait_for(lambda: 'LEERTASTE' not in self.screen(), 5, 'the level to start')
        press('ArrowUp')
        self.pause_game(lambda: press('Escape'), lambda: press('Space'))

    def test_LeavingShowsTheEndAndStartsAgain(self):
        self.keys('v')
        self.wait_for(self.end_text, 10, 'the end of the session')
        self.assertIn('beendet', self.end_text())
        # Said on the picture, not far below it.
        inside = self.browser.execute_script('''
            const end = document.getElementById('end').getBoundingClientRect();
            const picture = document.getElementById('screen').getBoundingClientRect();
            return end.top >= picture.top && end.bottom <= picture.bottom && end.left >= picture.left &&
                   end.right <= picture.right;''')
        self.assertTrue(inside)
        # What the program left on the screen stays: VERLASSEN clears it.
        self.assertEqual(self.screen().strip(), '')
        self.assert_canvas_is_rasterised()
        self.browser.find_element(By.ID, 'again').click()
        self.wait_for_text('HERZLICH WILLKOMMEN', 10)

    def test_RuntimeErrorShowsOnTheCanvas(self):
        # A high-score table cut short, stored in the browser's storage: the next start reads past its end.
        stored = self.browser.execute_async_script('''
            const done = arguments[0];
            Module.FS.writeFile('/zickzack/daten/records.dat', new Uint8Array(3));
            Module.FS.syncfs(false, error => done(error ? String(error) : ''));''')
        self.assertEqual(stored, '')
        self.browser.refresh()
        self.wait_for(lambda: self.browser.execute_script('return !!Module.calledRun'), 20, 'the program to start')
        self.wait_for(self.end_text, 20, 'the end of the session')
        self.assertIn('beendet', self.end_text())
        self.wait_for_text('Runtime error 100 at 0200:0003.')
        self.assert_canvas_is_rasterised()

    def second_tab_waits_for_the_first(self, address):
        self.browser.get(address)
        self.load_waited_for()
        first = self.browser.current_window_handle
        self.browser.switch_to.new_window('tab')
        self.browser.get(address)
        waiting = lambda: self.browser.execute_script("return !document.getElementById('waiting').hidden")
        self.wait_for(waiting, 10, 'the second tab to wait')
        self.keys('b')  # the high scores, were the key kept for later
        time.sleep(1)
        self.assertFalse(self.browser.execute_script('return !!Module.calledRun'))
        second = self.browser.current_window_handle
        self.browser.switch_to.window(first)
        self.browser.close()
        self.browser.switch_to.window(second)
        self.wait_for(lambda: not waiting(), 10, 'the second tab to start')
        self.wait_for_text('HERZLICH WILLKOMMEN', 10)
        sleeps = self.browser.execute_script('return Module.zzSleeps')
        self.wait_for(lambda: self.browser.execute_script('return Module.zzSleeps') > sleeps + 5, 5, 'a look at the keys')
        self.assertIn('HERZLICH WILLKOMMEN', self.screen())

    def test_ASecondTabWaitsForTheFirst(self):
        self.second_tab_waits_for_the_first(self.address)

    def test_ASecondTabWaitsForTheFirstOverPlainHttp(self):
        address = self.address.replace('127.0.0.1', PLAIN_HOST)
        self.browser.get(address)
        self.assertFalse(self.browser.execute_script('return window.isSecureContext || !!navigator.locks'))
        self.second_tab_waits_for_the_first(address)

    def save_the_settings(self, profiles_down=0):
        self.keys('o')
        self.wait_for_text('OPTIONEN - MEN')
        self.keys(*[Keys.ARROW_DOWN] * profiles_down, 'a')
        self.wait_for_text('HERZLICH WILLKOMMEN')

    def store_told(self):
        return self.browser.execute_script(
            "const p = document.getElementById('store-failed'); return p.hidden ? '' : p.textContent")

    def active_profile(self):
        return self.browser.execute_script("return Array.from(Module.FS.readFile('/zickzack/daten/data.ini'))")

    def first_tab_put_away_while_a_second_saves(self, put_away, back):
        """Over plain http: the first tab is put away as put_away does it, a second tab takes the
        files and saves another profile, the first comes back and saves its settings. The second's
        save must be what is stored, and the first must say that it keeps nothing more."""
        address = self.address.replace('127.0.0.1', PLAIN_HOST)
        self.browser.get(address)
        self.load_waited_for()
        self.wait_for(lambda: not self.browser.execute_script('return Module.zzStorePending()'), 10, 'the first store')
        first = self.browser.current_window_handle
        put_away()
        self.browser.switch_to.new_window('tab')
        self.browser.get(address)
        self.load_waited_for()  # the files taken from the first tab, which does not answer
        second = self.browser.current_window_handle
        self.save_the_settings(profiles_down=1)
        self.wait_for(lambda: self.browser.execute_script('return Module.zzStores > 0 && !Module.zzStorePending()'),
                      10, "the second tab's store")
        saved = self.active_profile()
        self.browser.switch_to.window(first)
        back()
        self.assertNotEqual(self.active_profile(), saved)
        stores = self.browser.execute_script('return Module.zzStores')
        self.save_the_settings()
        self.wait_for(lambda: self.store_told() or self.browser.execute_script(
            'return Module.zzStores > arguments[0] && !Module.zzStorePending()', stores), 10, "the first tab's store")
        told = self.store_told()
        self.browser.close()
        self.browser.switch_to.window(second)
        self.browser.refresh()
        self.load_waited_for()
        self.assertEqual(self.active_profile(), saved, "the second tab's save was stored over")
        self.assertIn('in einem anderen Fenster', told)
        self.assertIn('nicht mehr gespeichert', told)

    def freeze(self):
        """Freezes the page as the browser freezes a tab in the background. Chromium's freeze stops
        the page's timers but still hands it the channel's messages, which a frozen page (its tasks
        stopped) never sees: its scripts are kept from running besides."""
        self.browser.execute_cdp_cmd('Page.setWebLifecycleState', {'state': 'frozen'})
        self.browser.execute_cdp_cmd('Emulation.setScriptExecutionDisabled', {'value': True})

    def resume(self):
        self.browser.execute_cdp_cmd('Emulation.setScriptExecutionDisabled', {'value': False})
        self.browser.execute_cdp_cmd('Page.setWebLifecycleState', {'state': 'active'})

    def test_AFrozenTabKeepsNothingOverASecondTabsSaves(self):
        self.first_tab_put_away_while_a_second_saves(self.freeze, self.resume)

    def page_transition(self, kind):
        """What the browser dispatches when it puts the page into the back/forward cache (pagehide)
        and shows it from there (pageshow). Headless Chromium keeps the page there while it is alone,
        but not once another tab took the files: it loads the page afresh on going back."""
        self.browser.execute_script(
            "dispatchEvent(new PageTransitionEvent(arguments[0], {persisted: true}))", kind)

    def test_ATabBackFromTheCacheKeepsNothingOverASecondTabsSaves(self):
        self.first_tab_put_away_while_a_second_saves(lambda: self.page_transition('pagehide'),
                                                     lambda: self.page_transition('pageshow'))

    def test_ATabBackFromTheCacheHoldsOnWhereNoneTookOver(self):
        self.browser.get(self.address.replace('127.0.0.1', PLAIN_HOST))
        self.load_waited_for()
        self.page_transition('pagehide')
        self.page_transition('pageshow')
        stores = self.browser.execute_script('return Module.zzStores')
        self.save_the_settings(profiles_down=1)
        self.wait_for(lambda: self.browser.execute_script(
            'return Module.zzStores > arguments[0] && !Module.zzStorePending()', stores), 10, 'the store')
        self.assertEqual(self.store_told(), '')

    def test_AStoreRefusedIsToldOnThePage(self):
        failure = self.store_told
        self.assertEqual(failure(), '')
        # As a full quota or a private window refuses it: the settings' save cannot be stored.
        self.browser.execute_script("""
            window.storingPut = IDBObjectStore.prototype.put;
            IDBObjectStore.prototype.put = function () { throw new DOMException('voll', 'QuotaExceededError'); };""")
        self.save_the_settings()
        self.wait_for(failure, 10, 'the failure told')
        self.assertIn('nicht speichern', failure())
        # Once a store succeeds again, the message goes.
        self.browser.execute_script('IDBObjectStore.prototype.put = window.storingPut')
        self.save_the_settings()
        self.wait_for(lambda: not failure(), 10, 'the message to go')

    def told_on_loading(self):
        """The loading line while it shows, and the failure told."""
        return self.browser.execute_script('''
            const text = id => document.getElementById(id).hidden ? '' : document.getElementById(id).textContent;
            return [text('loading'), text('load-failed')];''')

    def test_ALoadingLineWhileTheFilesCome(self):
        # At 1.6 Mbit/s the page's files take seconds to come.
        self.browser.execute_cdp_cmd('Network.enable', {})
        self.browser.execute_cdp_cmd('Network.emulateNetworkConditions', {
            'offline': False, 'latency': 20, 'downloadThroughput': 200000, 'uploadThroughput': 200000})
        self.browser.execute_cdp_cmd('Network.setCacheDisabled', {'cacheDisabled': True})
        self.browser.get(self.address.replace('127.0.0.1', PLAIN_HOST))  # not yet kept by a worker
        self.assertEqual(self.told_on_loading(), ['ZickZack wird geladen …', ''])
        self.assertFalse(self.browser.execute_script('return !!Module.calledRun'))
        self.load_waited_for()
        self.assertEqual(self.told_on_loading(), ['', ''])

    def test_TheTabAndTheInstalledAppShowTheGamesIcon(self):
        icons = self.browser.execute_async_script('''
            const done = arguments[0];
            // An icon's size and how many colours it has.
            const look = href => new Promise(resolve => {
              const image = new Image();
              image.onload = () => {
                const drawn = document.createElement('canvas');
                drawn.width = image.width;
                drawn.height = image.height;
                drawn.getContext('2d').drawImage(image, 0, 0);
                const pixels = drawn.getContext('2d').getImageData(0, 0, image.width, image.height).data;
                const colours = new Set();
                for (let i = 0; i < pixels.length; i += 4) colours.add(pixels.slice(i, i + 3).join());
                resolve([image.width + 'x' + image.height, colours.size]);
              };
              image.onerror = () => resolve(null);
              image.src = href;
            });
            fetch(document.querySelector('link[rel=manifest]').href).then(r => r.json()).then(manifest =>
              Promise.all([look(document.querySelector('link[rel=icon]').href)].concat(
                manifest.icons.map(icon => look(icon.src).then(seen => [icon.sizes, seen])))))
              .then(done, error => done(String(error)));''')
        tab, *installed = icons
        self.assertEqual(tab[0], '32x32')
        self.assertGreater(tab[1], 2)  # the worm on its field, not a blank square
        self.assertEqual([size for size, _ in installed], ['192x192', '512x512'])
        for size, seen in installed:
            self.assertEqual(seen[0], size)
            self.assertGreater(seen[1], 2)

    def test_ThePagePlaysOffline(self):
        self.wait_for(lambda: self.browser.execute_script('return !!navigator.serviceWorker.controller')
                      or self.browser.execute_script('return navigator.serviceWorker.getRegistration()'
                                                     '.then(r => !!(r && r.active))'), 20, 'the worker to keep the page')
        self.browser.execute_cdp_cmd('Network.enable', {})
        self.browser.execute_cdp_cmd('Network.emulateNetworkConditions', {
            'offline': True, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1})
        self.browser.refresh()
        self.load_waited_for()
        self.keys('b')
        self.wait_for_text('PLATZ          NAME')

    def test_AFailedLoadIsToldInGerman(self):
        def page_where(change):
            directory = os.path.join(self.dir, 'page-%d' % len(os.listdir(self.dir)))
            shutil.copytree(ARGS.page, directory)
            change(directory)
            server, address = serve(directory)
            self.addCleanup(server.shutdown)
            return address
        def corrupt(directory):
            with open(os.path.join(directory, 'zickzack.wasm'), 'r+b') as wasm:
                wasm.write(b'\0\0\0\0junk')
        cases = (
            ('zickzack.wasm missing', lambda d: os.remove(os.path.join(d, 'zickzack.wasm')), 'zickzack.wasm fehlt'),
            ('zickzack.wasm corrupt', corrupt, 'zickzack.wasm fehlt auf dem Server oder ist beschädigt'),
            ('zickzack.js missing', lambda d: os.remove(os.path.join(d, 'zickzack.js')), 'zickzack.js fehlt'),
        )
        for name, change, told in cases:
            self.browser.get(page_where(change))
            self.wait_for(lambda: self.told_on_loading()[1], 10, name)
            loading, failure = self.told_on_loading()
            self.assertEqual(loading, '', name)
            self.assertIn('ließ sich nicht laden', failure, name)
            self.assertIn(told, failure, name)
        self.browser.get('file://' + os.path.join(os.path.abspath(ARGS.page), 'index.html'))
        self.wait_for(lambda: self.told_on_loading()[1], 10, 'the page opened from the disk')
        self.assertIn('Webserver', self.told_on_loading()[1])

    def test_WithoutJavaScriptThePageSaysSo(self):
        self.browser.quit()
        self.browser = start_browser(os.path.join(self.dir, 'no-script'), self.downloads, javascript=False)
        self.browser.get(self.address)
        self.assertIn('braucht JavaScript', self.browser.find_element(By.ID, 'no-script').text)

    def test_GoldenRecordingReplaysToItsEnd(self):
        golden = os.path.join(ARGS.golden, 'options_menu_edited.zzrec')
        self.watch(golden, 10)
        self.wait_for(self.end_text, 60, 'the replay to end')
        self.assertEqual(self.end_text(), 'Hier wurde die aufgenommene Sitzung beendet.')

    def replay_note(self):
        return self.browser.execute_script(
            "const p = document.getElementById('replay-note'); return p.hidden ? '' : p.textContent")

    def test_AReplayIsSaidToRunUntilItEnds(self):
        self.watch(os.path.join(ARGS.golden, 'options_menu_edited.zzrec'), 10)
        self.wait_for(self.replay_note, 10, 'the replay said to run')
        self.assertIn('»options_menu_edited.zzrec«', self.replay_note())
        self.assertIn('Tempo 10×', self.replay_note())
        self.wait_for(self.end_text, 60, 'the replay to end')
        self.assertEqual(self.replay_note(), '')

    def test_AReplayPausedIsSaidToBe(self):
        self.watch(os.path.join(ARGS.golden, 'options_menu_edited.zzrec'), 1)
        self.wait_for(lambda: 'Wiedergabe von' in self.replay_note(), 10, 'the replay said to run')
        self.keys(' ')
        self.wait_for(lambda: 'Wiedergabe angehalten' in self.replay_note(), 5, 'the pause said')
        self.keys(' ')
        self.wait_for(lambda: 'Wiedergabe von' in self.replay_note(), 5, 'the replay said to run again')
        self.keys(Keys.ESCAPE)
        self.wait_for(self.end_text, 10, 'the replay to end')
        self.assertEqual(self.replay_note(), '')

    def test_TheTempoChosenLeavesTheKeysToTheGame(self):
        Select(self.browser.find_element(By.ID, 'replay-speed')).select_by_value('4')
        self.assertNotEqual(self.browser.execute_script('return document.activeElement.id'), 'replay-speed')
        self.keys('b')
        self.wait_for_text('PLATZ          NAME')
        self.keys(Keys.ARROW_DOWN, Keys.ARROW_UP)
        self.assertEqual(self.browser.find_element(By.ID, 'replay-speed').get_attribute('value'), '4')

    def test_ARecordingTooLargeIsRefusedUnread(self):
        large = os.path.join(self.dir, 'gross.zzrec')
        with open(large, 'wb') as out:
            out.write(b'zickzack-recording 1\n')
        os.truncate(large, 300 << 20)  # sparse: 300 MB
        self.watch(large, 1)
        self.wait_for(self.replay_note, 10, 'the refusal')
        self.assertIn('»gross.zzrec« ist größer als 16777216 Bytes', self.replay_note())
        self.assertLess(self.browser.execute_script('return HEAPU8.length'), 64 << 20)  # not read into the heap
        self.keys('b')  # the menu is still there, and still plays
        self.wait_for_text('PLATZ          NAME')

    def test_AnEmptyRecordingIsRefusedByTheNameItHad(self):
        empty = os.path.join(self.dir, 'leer.zzrec')
        open(empty, 'wb').close()
        self.watch(empty, 1)
        self.wait_for(self.end_text, 10, 'the refusal')
        self.assertIn('Die Aufnahme leer.zzrec ist leer.', self.end_text())

    def test_ARecordingOfAnotherVersionIsRefused(self):
        with open(os.path.join(ARGS.golden, 'password_game.zzrec'), 'rb') as golden:
            lines = golden.read().split(b'\n')
        lines[1] = b'program 0.9'
        recording = os.path.join(self.dir, 'old.zzrec')
        with open(recording, 'wb') as out:
            out.write(b'\n'.join(lines))
        self.watch(recording, 1)
        self.wait_for(self.end_text, 10, 'the refusal')
        self.assertIn('0.9', self.end_text())

    def test_SessionDownloadedFromThePageReplaysInTheTerminal(self):
        self.start_one_player_game()
        self.keys(' ')
        time.sleep(0.5)
        self.keys(Keys.ARROW_UP)
        time.sleep(0.3)
        self.pause_game()
        self.keys('a')
        self.wait_for_text('HERZLICH WILLKOMMEN')
        self.keys('v')
        self.wait_for(self.end_text, 10, 'the end of the session')
        self.browser.find_element(By.ID, 'download').click()
        recording = os.path.join(self.downloads, 'zickzack.zzrec')
        self.wait_for(lambda: os.path.exists(recording), 10, 'the download')
        status, output = replay_in_terminal(recording)
        self.assertEqual(status, 0, output)
        self.assertIn('Wiedergabe zu Ende.', output)

    def test_HighScoreStaysAfterReload(self):
        self.start_one_player_game(name='Otto', speed='100')
        self.keys(' ')
        eat_a_digit(self)
        # Into the border until the lives are gone.
        for _ in range(5):
            self.wait_for(lambda: 'Leben verloren' in self.screen(), 30, 'the crash')
            if 'alle Leben' in self.screen():
                break
            self.keys(' ')
            self.wait_for_text('LEERTASTE')
            self.keys(' ')
        self.wait_for_text('alle Leben verloren', 30)
        self.keys(' ')
        self.wait_for_text('HERZLICH WILLKOMMEN', 10)
        self.keys('b')
        self.wait_for_text('PLATZ          NAME')
        self.assertIn('Otto', self.screen())
        self.wait_for(lambda: not self.browser.execute_script('return Module.zzStorePending()'), 10, 'the store')
        self.browser.refresh()
        self.load()
        self.keys('b')
        self.wait_for_text('PLATZ          NAME')
        self.assertIn('Otto', self.screen())


# Steers worm 1 over digit 1 from inside the page: it looks between the program's own steps (the
# program hands the tab back every few milliseconds), so the key for a step seen comes before the next
# one. Steered through the driver instead, each look and each key is a round trip that a loaded
# machine makes longer than a step, and the worm overshoots every turn. The worm never turns back on
# itself: to the digit's row first, then along it; where the digit lies straight behind, a step aside
# first. zzSteering.outcome says how it ended: 'eaten', or the text of the box that stopped it.
STEER_TO_DIGIT = """
    const opposite = {ArrowLeft: 'ArrowRight', ArrowRight: 'ArrowLeft', ArrowUp: 'ArrowDown', ArrowDown: 'ArrowUp'};
    const toward = (head, digit, moving) => {
      const vertical = head[1] > digit[1] ? 'ArrowUp' : head[1] < digit[1] ? 'ArrowDown' : null;
      const horizontal = head[0] > digit[0] ? 'ArrowLeft' : head[0] < digit[0] ? 'ArrowRight' : null;
      for (const want of [vertical, horizontal])
        if (want && want !== opposite[moving]) return want;
      if (moving === 'ArrowLeft' || moving === 'ArrowRight') return head[1] < 13 ? 'ArrowDown' : 'ArrowUp';
      return head[0] < 40 ? 'ArrowRight' : 'ArrowLeft';
    };
    const look = () => {
      const cells = Module.zzShownScreen().cells;
      const worm = new Map();
      let digit = null, text = '';
      for (let row = 1; row <= 25; ++row)
        for (let column = 1; column <= 80; ++column) {
          const i = ((row - 1) * 80 + column - 1) * 2;
          text += String.fromCharCode(cells[i]);
          if (row < 3 || row > 24 || column < 2 || column > 79) continue;
          if (cells[i] === 49 && digit === null) digit = [column, row];
          if ([220, 223, 219].includes(cells[i]) && (cells[i + 1] & 0x0F) === 14) worm.set(column + ',' + row, [column, row]);
        }
      return {worm, digit, text};
    };
    const press = code => {
      for (const type of ['keydown', 'keyup']) dispatchEvent(new KeyboardEvent(type, {code, key: code}));
    };
    const first = look();
    const digit = first.digit;
    let worm = first.worm, head = null, moving = null, heading = null;
    const steering = window.zzSteering = {outcome: digit ? null : 'no digit'};
    const step = () => {
      const now = look();
      if (String(now.digit) !== String(digit)) steering.outcome = 'eaten';
      else if (now.text.includes('Leben verloren')) steering.outcome = 'Leben verloren';
      if (steering.outcome) return clearInterval(steering.timer);
      const grown = [...now.worm.keys()].filter(key => !worm.has(key)).map(key => now.worm.get(key));
      if (grown.length) {
        const distance = cell => Math.abs(cell[0] - digit[0]) + Math.abs(cell[1] - digit[1]);
        const newHead = grown.reduce((best, cell) => distance(cell) < distance(best) ? cell : best);
        if (head && String(newHead) !== String(head)) {
          const dx = newHead[0] - head[0], dy = newHead[1] - head[1];
          if (Math.abs(dx) > Math.abs(dy)) moving = dx > 0 ? 'ArrowRight' : 'ArrowLeft';
          else if (dy) moving = dy > 0 ? 'ArrowDown' : 'ArrowUp';
        }
        head = newHead;
      }
      worm = now.worm;
      if (head && moving) {  // where it heads is seen after its first step
        const want = toward(head, digit, moving);
        if (want !== heading) press(heading = want);
      }
    };
    if (digit) steering.timer = setInterval(step, 0);
"""


def eat_a_digit(test):
    """Steers worm 1 over digit 1 (STEER_TO_DIGIT)."""
    test.browser.execute_script(STEER_TO_DIGIT)
    outcome = lambda: test.browser.execute_script('return zzSteering.outcome')
    test.wait_for(outcome, 10, 'the worm to reach the digit')
    test.assertEqual(outcome(), 'eaten', 'the worm did not reach the digit:\n' + test.screen())


def replay_in_terminal(recording):
    """Replays a recording in the terminal program, in a pseudo-terminal of 80 x 25; the exit status
    and what it printed."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack('HHHH', 25, 80, 0, 0))
    env = dict(os.environ, TERM='xterm-256color')
    process = subprocess.Popen([ARGS.zickzack, '--replay', recording, '--speed', '100'], cwd=ARGS.levels,
                               stdin=slave, stdout=slave, stderr=slave, env=env, close_fds=True)
    os.close(slave)
    output = b''
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.5)
        if ready:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                break
            if not chunk:
                break
            output += chunk
        elif process.poll() is not None:
            break
    if process.poll() is None:
        process.kill()
    status = process.wait()
    os.close(master)
    return status, output.decode('utf-8', 'replace')


if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    for option in ('--page', '--rasterise', '--zickzack', '--levels', '--golden'):
        parser.add_argument(option, required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
