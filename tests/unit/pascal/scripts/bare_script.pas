// A script without a program heading: declarations, then a main block.
uses SysUtils;

const
  Greeting = 'hello';

var
  count: Integer;

procedure Say(const s: string);
begin
  Inc(count);
  WriteLn(count, ': ', s);
end;

begin
  Say(Greeting); // expect: 1: hello
  Say(UpperCase(Greeting)); // expect: 2: HELLO
end.
