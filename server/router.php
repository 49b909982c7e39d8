<?php
// Serves the list server under the path the game asks for, /riru/riru.php, and
// nothing else.
if (parse_url($_SERVER['REQUEST_URI'] ?? '', PHP_URL_PATH) === '/riru/riru.php') {
    require __DIR__ . '/riru.php';
    return true;
}
http_response_code(404);
header('Content-Type: text/plain');
echo 'ERROR not found';
return true;
