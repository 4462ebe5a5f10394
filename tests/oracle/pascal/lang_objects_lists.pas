{ Objects referring to objects: a linked list, a stack class with an exception on underflow, destructors. }
program lang_objects_lists;
uses SysUtils;
type
  TNode = class
    Value: Integer;
    Next: TNode;
    constructor Create(aValue: Integer; aNext: TNode);
  end;

  EEmpty = class(Exception);

  TStack = class
  private
    FItems: array of Integer;
    FCount: Integer;
  public
    procedure Push(v: Integer);
    function Pop: Integer;
    function Peek: Integer;
    property Count: Integer read FCount;
    destructor Destroy; override;
  end;

constructor TNode.Create(aValue: Integer; aNext: TNode);
begin
  Value := aValue;
  Next := aNext;
end;

procedure TStack.Push(v: Integer);
begin
  if FCount = Length(FItems) then SetLength(FItems, FCount * 2 + 1);
  FItems[FCount] := v;
  Inc(FCount);
end;

function TStack.Pop: Integer;
begin
  if FCount = 0 then raise EEmpty.Create('stack is empty');
  Dec(FCount);
  Result := FItems[FCount];
end;

function TStack.Peek: Integer;
begin
  if FCount = 0 then raise EEmpty.Create('nothing to peek');
  Result := FItems[FCount - 1];
end;

destructor TStack.Destroy;
begin
  WriteLn('stack destroyed with ', FCount, ' items');
  inherited Destroy;
end;

var
  head, node, nextNode: TNode;
  i, sum: Integer;
  stack: TStack;
begin
  head := nil;
  for i := 1 to 5 do head := TNode.Create(i * i, head);
  node := head;
  sum := 0;
  while node <> nil do begin
    Write(node.Value, ' ');
    sum := sum + node.Value;
    node := node.Next;
  end;
  WriteLn('= ', sum);
  node := head;
  while Assigned(node) do begin
    nextNode := node.Next;
    node.Free;
    node := nextNode;
  end;
  stack := TStack.Create;
  for i := 1 to 10 do stack.Push(i);
  Write(stack.Pop, stack.Pop, ' ', stack.Peek, ' ', stack.Count);
  WriteLn;
  while stack.Count > 2 do stack.Pop;
  try
    stack.Pop; stack.Pop; stack.Pop;
  except
    on E: EEmpty do WriteLn('error: ', E.Message);
  end;
  stack.Push(99);
  stack.Free;
end.
